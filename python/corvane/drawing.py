"""A schedule's Gantt chart, as corvane-batch gantt draws it."""

import importlib
import os
from typing import Any

from . import _corvane
from .instances import Instance, PathLike
from .runs import Schedule, verify

_FORMATS = (".svg", ".pdf", ".png")
_SIDES = (50, 10000)


def gantt(
    instance: Instance,
    schedule: Schedule | Any,
    path: PathLike,
    *,
    by: str = "machine",
    critical_path: bool = False,
    size: tuple[int, int] | None = None,
) -> str:
    """Draws the schedule as ``corvane-batch gantt`` does, into an SVG, PDF
    or PNG file by the path's ending, written whole or not at all: a bar per
    operation on the row of its machine (``by="job"``, or ``"both"`` for the
    two charts one above the other), coloured by job; in SVG each bar carries
    its job, operation, machine, start, end and duration as its title.
    ``critical_path`` marks one critical path and names it in the caption;
    ``size`` is (width, height) in pixels (by default 1000 wide and 20 pixels
    a row).

    The schedule is checked first as :func:`verify` checks it (an invalid one
    raises InvalidSchedule). Returns the chart's caption. Drawing loads Qt
    into the process, which nothing else of corvane does.
    """
    target = os.fspath(path)
    if not target.endswith(_FORMATS):
        raise ValueError(f"path must name a .svg, .pdf or .png file, not '{target}'")
    if by not in ("job", "machine", "both"):
        raise ValueError(f"by is job, machine or both, not '{by}'")
    width = height = 0
    if size is not None:
        width, height = size
        if not all(isinstance(side, int) and _SIDES[0] <= side <= _SIDES[1] for side in size):
            raise ValueError(f"size is (width, height) in pixels, each {_SIDES[0]} to {_SIDES[1]}, not {size!r}")
    checked = Schedule.of(schedule)
    verify(instance, checked)
    title = f"{instance.name} ({instance.jobs} jobs x {instance.machines} machines)"
    if checked.seed is not None:
        title += f", seed {checked.seed}"
    draw = importlib.import_module("corvane._corvane_draw")
    picture, caption = draw.draw(
        title,
        checked.job,
        checked.operation,
        checked.machine,
        checked.start,
        checked.end,
        by,
        critical_path,
        width,
        height,
        target[-3:],
    )
    _corvane.write_file(target, picture)
    return caption
