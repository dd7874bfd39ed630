/*
 * Holds the one definition of each table the header declares extern.
 */
#include "init/schedule_tables.h"

ScheduleTable MachineSchedule;
ScheduleTable JobSchedule;
ScheduleTable BestMachineSchedule;
ScheduleTable BestJobSchedule;
