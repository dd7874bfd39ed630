"""An experiment's run records as a pandas DataFrame."""

import os
import warnings
from typing import TYPE_CHECKING

from . import _corvane
from .instances import PathLike
from .runs import _pandas

if TYPE_CHECKING:
    import pandas

RecordError = _corvane.RecordError
RecordError.__module__ = "corvane"
RecordError.__doc__ = (
    "A run record, a merged CSV or a records folder that cannot be read as one; "
    "the message names the file and, in a record, the key."
)

# The merged CSV's columns by their kind; the others are texts. The
# parameter columns hold the texts as given, as in the CSV.
_WHOLE = ("seed", "index")
_WHOLE_OR_NONE = ("best", "generation", "evaluations", "generations_run", "evaluations_run", "lower_bound", "upper_bound")
_NUMBERS = ("gap", "ms")


def read_records(*paths: PathLike) -> "pandas.DataFrame":
    """The run records of an experiment as one DataFrame, as
    ``corvane-batch merge`` makes its CSV: one row per run, the merged CSV's
    columns (instance, setup, population, generations, crossover, mutation,
    elite, selection, tournament, seed, best, generation, evaluations,
    stop_reason, gap, host, started, ms, generations_run, evaluations_run,
    lower_bound, upper_bound, status, index, experiment).

    ``paths`` are folders an experiment wrote with ``--out`` (every record
    below them, each experiment's runs in their order) or one CSV that
    ``merge --csv`` wrote. Every record is read with all its checks; one that
    fails raises RecordError naming the file and the key. A run recorded
    twice is warned of, and its first record kept. Parameter columns hold the
    texts as given; a failed run's results are missing (<NA>). Needs pandas.
    """
    pd = _pandas()
    if not paths:
        raise TypeError("read_records needs a records folder or a merged CSV")
    columns, duplicates = _corvane.read_records([os.fspath(path) for path in paths])
    for kept, other in duplicates:
        warnings.warn(f"{other} records the same run as {kept}, which is kept", RuntimeWarning, stacklevel=2)
    data = {}
    for name, values in columns.items():
        if name in _WHOLE:
            data[name] = pd.array(values, dtype="int64")
        elif name in _WHOLE_OR_NONE:
            data[name] = pd.array(values, dtype="Int64")
        elif name in _NUMBERS:
            data[name] = pd.array([float("nan") if value is None else value for value in values], dtype="float64")
        else:
            data[name] = pd.array(values, dtype=object)
    return pd.DataFrame(data)
