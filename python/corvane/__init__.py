"""Corvane from Python: job-shop scheduling by Corvane's genetic algorithm,
the same runs corvane-batch makes, in this process.

    import corvane
    inst = corvane.instance("ta01")            # or read_instance("my.txt"), benchmark("ft10")
    r = corvane.run(inst, population=100, generations=500, seed=1, target="ub")
    r.best, r.generation, r.stop_reason, r.gap
    r.trace.best, r.trace.average              # NumPy arrays, one value per generation
    corvane.verify(inst, r.schedule)           # the makespan, checked
    corvane.gantt(inst, r.schedule, "ta01.svg", critical_path=True)
    df = corvane.read_records("results/")      # an experiment's records as a DataFrame

The same instance, parameters and seed give corvane-batch's run bit for
bit. Runs release the GIL, so threads run them side by side
(corvane.run_many). Importing corvane and running load no Qt; gantt does.
"""

from . import _corvane
from .drawing import gantt
from .instances import Instance, benchmark, instance, instance_names, read_instance, read_problem_file
from .records import RecordError, read_records
from .runs import InvalidSchedule, Run, Schedule, Trace, decode, run, run_many, verify

__all__ = [
    "Instance",
    "InvalidSchedule",
    "RecordError",
    "Run",
    "Schedule",
    "Trace",
    "benchmark",
    "decode",
    "gantt",
    "instance",
    "instance_names",
    "read_instance",
    "read_problem_file",
    "read_records",
    "run",
    "run_many",
    "verify",
]

__version__: str = _corvane.version
