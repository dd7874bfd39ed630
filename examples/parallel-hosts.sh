#!/bin/sh
# An experiment spread over several hosts with GNU parallel: --list-runs
# prints one stand-alone command per run (absolute paths, its own --shard),
# and parallel runs them over ssh, 8 at a time on each host. The output
# folder must be one that every host sees at the same path (NFS, say);
# a run that another process has claimed is never made twice.
#
# hosts.txt: one ssh login per line, e.g. "8/node1" (8 jobs on node1), ":" for this host.
corvane-batch --experiment examples/experiment.toml --out results --list-runs |
  parallel --sshloginfile hosts.txt --jobs 8 --halt never --joblog corvane-runs.log
# Then, on any host:
corvane-batch merge results --csv results.csv --experiment examples/experiment.toml
