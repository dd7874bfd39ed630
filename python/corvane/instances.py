"""Job-shop problems: the bundled instances, the built-in benchmarks, files
in every form corvane-batch reads, and problems given as arrays."""

import os
from typing import Sequence, Union

import numpy as np

from . import _corvane
from ._texts import option_text

PathLike = Union[str, "os.PathLike[str]"]


class Instance:
    """A job-shop problem: jobs, each visiting every machine once in its own
    order, with the problem's name and its best known bounds.

    Made by :func:`instance` (a bundled instance), :func:`benchmark` (a
    built-in benchmark, whose runs stop at its optimum), :func:`read_instance`
    (a file in any instance form, ``"FILE#NAME"``), :func:`read_problem_file`
    (the window's problem data file), or from its operations::

        Instance([[(0, 3), (1, 2)], [(1, 4), (0, 1)]], name="two")

    ``operations[j][k]`` is job j's k-th operation as (machine, time),
    machines counted from 0; the problem is checked as the standard form's
    reader checks a file. ``lower_bound`` and ``upper_bound`` give a problem
    of one's own its best known bounds (for the gap and ``target="ub"``), as
    corvane-batch's ``--lower-bound`` and ``--upper-bound`` do.

    Attributes:
        name: the instance's name, as records and charts name it.
        jobs, machines: the problem's size.
        lower_bound, upper_bound: the best known bounds of its makespan, or None.
        closed: whether the optimum is proven (the bounds are equal), or None.
        format: the form its file was read in ("standard", "taillard",
            "or-library"; "standard" for a bundled instance), or None.
        optimum_stop: a built-in benchmark: its runs stop at its optimum.
        operations: a read-only array of jobs x machines x 2 (machine, time).
    """

    __slots__ = ("_problem", "_operations")

    def __init__(
        self,
        operations: Sequence[Sequence[Sequence[int]]] | np.ndarray,
        name: str = "problem",
        *,
        lower_bound: int | str | None = None,
        upper_bound: int | str | None = None,
    ) -> None:
        pairs = np.asarray(operations)
        if pairs.size and pairs.dtype.kind not in "iu":
            raise TypeError(f"operations are whole numbers (machine, time), not of {pairs.dtype}")
        self._set(
            _corvane.problem_of_pairs(
                pairs.astype(np.int64),
                name,
                option_text("lower_bound", lower_bound),
                option_text("upper_bound", upper_bound),
            )
        )

    @classmethod
    def _of(cls, problem: _corvane.Problem) -> "Instance":
        made = cls.__new__(cls)
        made._set(problem)
        return made

    def _set(self, problem: _corvane.Problem) -> None:
        self._problem = problem
        self._operations = problem.operations
        self._operations.setflags(write=False)

    @property
    def name(self) -> str:
        return self._problem.name

    @property
    def jobs(self) -> int:
        return self._problem.jobs

    @property
    def machines(self) -> int:
        return self._problem.machines

    @property
    def lower_bound(self) -> int | None:
        return self._problem.lower_bound

    @property
    def upper_bound(self) -> int | None:
        return self._problem.upper_bound

    @property
    def closed(self) -> bool | None:
        return self._problem.closed

    @property
    def format(self) -> str | None:
        return self._problem.format

    @property
    def optimum_stop(self) -> bool:
        return self._problem.optimum_stop

    @property
    def operations(self) -> np.ndarray:
        return self._operations

    def __repr__(self) -> str:
        bounds = ""
        if self.lower_bound is not None or self.upper_bound is not None:
            bounds = f", bounds {self.lower_bound}..{self.upper_bound}"
        return f"<corvane.Instance {self.name}: {self.jobs} jobs x {self.machines} machines{bounds}>"


def instance(name: str) -> Instance:
    """The bundled instance of that name ("la01", "ta15", ...; see
    :func:`instance_names`), with its best known bounds. ft06, ft10 and ft20
    are bundled too: as instances, their runs go to their last generation;
    :func:`benchmark` gives them as the window's benchmarks."""
    return Instance._of(_corvane.bundled(name))


def benchmark(name: str) -> Instance:
    """The built-in benchmark ft06, ft10 or ft20, as corvane-batch's
    ``--benchmark`` (and the window's BenchMark Problem) gives it: its runs
    stop as soon as they reach its known optimum."""
    return Instance._of(_corvane.benchmark(name))


def read_instance(
    path: PathLike, *, lower_bound: int | str | None = None, upper_bound: int | str | None = None
) -> Instance:
    """The problem corvane-batch's ``--instance`` reads: a file in the
    standard form, the Taillard form or an OR-Library collection (told apart
    by what it holds), ``"FILE#NAME"`` for the instance NAME of a collection,
    or a bundled instance's name when no file of that name is there. Any
    number of jobs and machines.

    Raises FileNotFoundError (an OSError) for a file that is not there, and
    ValueError, saying where, for one that is no proper problem.
    """
    return Instance._of(
        _corvane.read_instance(
            os.fspath(path), option_text("lower_bound", lower_bound), option_text("upper_bound", upper_bound)
        )
    )


def read_problem_file(
    path: PathLike, *, lower_bound: int | str | None = None, upper_bound: int | str | None = None
) -> Instance:
    """The problem corvane-batch's ``--file`` reads: the window's problem
    data file (``[machine,time,machine,time,...,]`` per job), read as "Read
    File" reads it, then checked as START checks it.

    Raises FileNotFoundError for a file that is not there, and ValueError
    with the window's message for one it refuses.
    """
    return Instance._of(
        _corvane.read_problem_file(
            os.fspath(path), option_text("lower_bound", lower_bound), option_text("upper_bound", upper_bound)
        )
    )


def instance_names() -> list[str]:
    """The names of the bundled instances, in the order
    ``corvane-batch --list-instances`` lists them."""
    return _corvane.instance_names()
