"""Runs of the genetic algorithm, their traces and schedules, and the
schedule checker."""

import concurrent.futures
import os
import threading
from typing import TYPE_CHECKING, Any, Iterable, Mapping, Sequence

import numpy as np

from . import _corvane
from ._texts import option_text
from .instances import Instance

if TYPE_CHECKING:
    import pandas

_FIELDS = ("population", "generations", "crossover", "mutation", "elite", "tournament")
_COLUMNS = ("job", "operation", "machine", "start", "end")


def _pandas() -> Any:
    try:
        import pandas
    except ImportError as missing:
        raise ImportError(
            "corvane needs pandas for DataFrames, and it is not installed "
            "(Debian: apt-get install python3-pandas)"
        ) from missing
    return pandas


class InvalidSchedule(ValueError):
    """A schedule that is not one of its problem; the message names the
    first fault, with its job, operation and machine."""


class Trace:
    """Every generation of a run, from generation 0: ``best[g]`` is
    generation g's best makespan (int32), ``average[g]`` its mean makespan
    (float32, as the run computes it)."""

    __slots__ = ("best", "average")

    def __init__(self, best: np.ndarray, average: np.ndarray) -> None:
        self.best = best
        self.average = average

    def __len__(self) -> int:
        return len(self.best)

    def to_pandas(self) -> "pandas.DataFrame":
        """The trace as a DataFrame: generation, best, average."""
        pd = _pandas()
        return pd.DataFrame({"generation": np.arange(len(self)), "best": self.best, "average": self.average})

    def __repr__(self) -> str:
        return f"<corvane.Trace of {len(self)} generations>"


class Schedule:
    """A schedule: one row per operation, as corvane-batch's ``--schedule``
    writes them, in the arrays ``job``, ``operation`` (the job's, from 0),
    ``machine``, ``start`` and ``end``; a run's is ordered by job, then
    operation. ``seed`` is the run's, or None.

    Any table with those five columns can stand for one where a schedule is
    asked for: a pandas DataFrame, a mapping of columns, or rows of five
    numbers.
    """

    __slots__ = ("job", "operation", "machine", "start", "end", "seed")

    def __init__(self, columns: Mapping[str, Any], seed: int | None = None) -> None:
        for name in _COLUMNS:
            setattr(self, name, np.asarray(columns[name], dtype=np.int64))
        self.seed = seed

    @classmethod
    def of(cls, table: "Schedule | Mapping[str, Any] | Sequence[Sequence[int]] | Any") -> "Schedule":
        """The schedule a table holds: a Schedule, a DataFrame or mapping
        with the columns job, operation, machine, start and end, or rows of
        those five numbers."""
        if isinstance(table, Schedule):
            return table
        if hasattr(table, "columns") or isinstance(table, Mapping):
            missing = [name for name in _COLUMNS if name not in table]
            if missing:
                raise ValueError(f"a schedule has the columns {', '.join(_COLUMNS)}; this lacks {', '.join(missing)}")
            return cls({name: table[name] for name in _COLUMNS})
        rows = np.asarray(table, dtype=np.int64).reshape(-1, 5)
        return cls(dict(zip(_COLUMNS, rows.T)))

    def __len__(self) -> int:
        return len(self.job)

    @property
    def makespan(self) -> int:
        """The latest end."""
        return int(self.end.max()) if len(self) else 0

    def to_pandas(self) -> "pandas.DataFrame":
        """The schedule as a DataFrame: job, operation, machine, start, end."""
        pd = _pandas()
        return pd.DataFrame({name: getattr(self, name) for name in _COLUMNS})

    def __repr__(self) -> str:
        seed = "" if self.seed is None else f", seed {self.seed}"
        return f"<corvane.Schedule of {len(self)} operations, makespan {self.makespan}{seed}>"


class Run:
    """One run, as corvane-batch makes it and its records report it.

    Attributes:
        instance: the problem run.
        parameters: the texts of the run's fields (population, generations,
            crossover, mutation, elite, selection, tournament), as records hold them.
        seed: the run's seed.
        best: the best makespan found.
        generation: the first generation that reached it.
        evaluations: chromosomes evaluated up to that generation.
        generations_run, evaluations_run: all the run made.
        stop_reason: "generations", "optimum", "target", "stagnation",
            "evaluations" or "time".
        gap: (best - upper bound) / upper bound x 100, or None without one.
        ms: milliseconds from the start to the end of the generation that
            first reached the best.
        optimum_reached: a benchmark's run that reached its optimum.
        trace: every generation's best and average (:class:`Trace`).
        schedule: the schedule of the run's best chromosome, whose makespan
            is best (:class:`Schedule`).
        chromosome: the best chromosome (int32), job numbers in the order
            the decoder places their operations.
        log: the lines the window's log shows after the run.
    """

    __slots__ = (
        "instance",
        "parameters",
        "seed",
        "best",
        "generation",
        "evaluations",
        "generations_run",
        "evaluations_run",
        "stop_reason",
        "gap",
        "ms",
        "optimum_reached",
        "trace",
        "schedule",
        "chromosome",
        "log",
    )

    def __init__(self, instance: Instance, setup: _corvane.Setup, result: dict[str, Any]) -> None:
        self.instance = instance
        self.parameters = setup.texts
        for name in (
            "seed",
            "best",
            "generation",
            "evaluations",
            "generations_run",
            "evaluations_run",
            "stop_reason",
            "gap",
            "ms",
            "optimum_reached",
            "chromosome",
            "log",
        ):
            setattr(self, name, result[name])
        self.trace = Trace(result["trace_best"], result["trace_average"])
        self.schedule = Schedule(result["schedule"], self.seed)

    def __repr__(self) -> str:
        return (
            f"<corvane.Run {self.instance.name} seed {self.seed}: best {self.best} "
            f"in generation {self.generation}, stopped by {self.stop_reason}>"
        )


def _setup(instance: Instance, seed: object, parameters: dict[str, Any]) -> _corvane.Setup:
    if not isinstance(instance, Instance):
        raise TypeError(
            f"a run needs a corvane.Instance (corvane.instance, benchmark, read_instance), not {instance!r}"
        )
    unknown = sorted(set(parameters) - set(_FIELDS) - {"selection", "target", "stagnation", "max_evaluations", "time_limit"})
    if unknown:
        raise TypeError(f"corvane.run has no parameter {', '.join(unknown)}")
    texts = [option_text(name, parameters.get(name)) for name in _FIELDS]
    selection = parameters.get("selection")
    if selection is not None and not isinstance(selection, str):
        raise TypeError(f"selection is roulette, tournament or random, not {selection!r}")
    return _corvane.make_setup(
        instance._problem,
        texts,
        selection,
        option_text("seed", seed),
        option_text("target", parameters.get("target")),
        option_text("stagnation", parameters.get("stagnation")),
        option_text("max_evaluations", parameters.get("max_evaluations")),
        option_text("time_limit", parameters.get("time_limit")),
    )


def run(
    instance: Instance,
    *,
    population: int | str | None = None,
    generations: int | str | None = None,
    crossover: float | str | None = None,
    mutation: float | str | None = None,
    elite: float | str | None = None,
    selection: str | None = None,
    tournament: int | str | None = None,
    seed: int | str | None = None,
    target: int | str | None = None,
    stagnation: int | str | None = None,
    max_evaluations: int | str | None = None,
    time_limit: float | str | None = None,
) -> Run:
    """Runs the genetic algorithm on the instance, exactly as corvane-batch
    runs it with the same options: the same seed, problem and parameters give
    the same run, draw for draw, its best, generation, trace and schedule
    bit for bit.

    Parameters (None: corvane-batch's default, the window's):
        population: Population Size, 1 to 4000 (default 50).
        generations: Generation Size (default 200).
        crossover, mutation, elite: the rates, 0 to 1 (defaults 0.6, 0.02, 0.03).
        selection: "roulette" (the default), "tournament" or "random".
        tournament: Tournament Size, for tournament selection (default 10).
        seed: 0 to 59999; None takes it from the clock, as the window does
            (runs started within the same second get the same one).

    Budgets end a run before its last generation, applied after each
    generation in this order (a benchmark still stops at its optimum):
        target: a makespan to reach, or "ub" or "lb", the instance's best known
            upper or lower bound.
        stagnation: generations without a better best.
        max_evaluations: no generation is begun that would evaluate more.
        time_limit: seconds; the one rule that depends on the machine.

    Each number becomes the text corvane-batch would be given (a whole
    number in decimal, any other as its shortest text); a str is taken as
    typed. A value corvane-batch refuses raises ValueError with its message
    after the parameter's name; a run that would not fit in memory raises
    MemoryError.

    The run releases the GIL: runs on several threads run side by side and
    give the results each gives alone (:func:`run_many`). On the main thread
    Ctrl-C ends it within a generation with KeyboardInterrupt.
    """
    parameters = dict(
        population=population,
        generations=generations,
        crossover=crossover,
        mutation=mutation,
        elite=elite,
        selection=selection,
        tournament=tournament,
        target=target,
        stagnation=stagnation,
        max_evaluations=max_evaluations,
        time_limit=time_limit,
    )
    setup = _setup(instance, seed, parameters)
    on_main_thread = threading.current_thread() is threading.main_thread()
    return Run(instance, setup, _corvane.run(instance._problem, setup, on_main_thread))


def run_many(
    instance: Instance, seeds: Iterable[int], *, threads: int | None = None, **parameters: Any
) -> list[Run]:
    """One run per seed, as :func:`run` makes each with the parameters and
    budgets given, on a pool of threads (by default as many as the machine
    has processors, at most one per seed); the runs in the order of the
    seeds. Every setup is checked before the first run. Ctrl-C ends every run
    within a generation and raises KeyboardInterrupt."""
    seeds = list(seeds)
    setups = [_setup(instance, seed, parameters) for seed in seeds]
    if threads is None:
        threads = max(1, min(len(seeds), os.cpu_count() or 1))
    if isinstance(threads, bool) or not isinstance(threads, int) or threads < 1:
        raise ValueError(f"threads is a whole number from 1, not {threads!r}")
    stop = _corvane.StopRequest()
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        futures = [pool.submit(_corvane.run, instance._problem, setup, False, stop) for setup in setups]
        try:
            return [Run(instance, setup, future.result()) for setup, future in zip(setups, futures)]
        except BaseException:
            stop.request()
            for future in futures:
                future.cancel()
            raise


def verify(instance: Instance, schedule: Schedule | Any) -> int:
    """Checks the schedule against the instance alone, as corvane-batch
    verify does (sharing no code with the decoder): every operation there
    once, on the machine and for the time the problem gives, each job's
    operations in their order, none before 0, none overlapping another on
    its machine. Returns the makespan; raises InvalidSchedule naming the
    first fault."""
    checked = Schedule.of(schedule)
    valid, line = _corvane.verify(
        instance._problem,
        checked.seed or 0,
        *(getattr(checked, name) for name in _COLUMNS),
    )
    if not valid:
        raise InvalidSchedule(line.split(": ", 1)[-1])
    return checked.makespan


def decode(instance: Instance, chromosome: Sequence[int] | np.ndarray) -> Schedule:
    """The schedule the run's decoder makes of a chromosome (each job's
    number once per operation, jobs x machines genes): each operation, in
    chromosome order, in the earliest idle gap of its machine that holds it
    once its job is ready. A run's ``chromosome`` decodes to its best."""
    genes = np.asarray(chromosome).ravel()
    if genes.size and genes.dtype.kind not in "iu":
        raise TypeError(f"a chromosome holds job numbers, not numbers of {genes.dtype}")
    # A gene beyond 32 bits is no job's: it must not wrap into one.
    kept = genes.astype(np.int32)
    if np.any(kept != genes):
        kept = np.full_like(kept, -1)
    return Schedule(_corvane.decode(instance._problem, kept))
