"""Instances as corvane-batch knows them: names, sizes, bounds and forms."""

from __future__ import annotations

import pathlib
import pydoc

import numpy as np
import pytest

import corvane
from conftest import batch


def listed_instances() -> dict[str, list[str]]:
    """corvane-batch --list-instances: name, jobs, machines, lower, upper, closed or open."""
    rows = {}
    for line in batch("--list-instances").stdout.splitlines():
        words = line.split()
        if len(words) >= 6 and words[1].isdigit() and words[2].isdigit():
            rows[words[0]] = words[1:6]
    return rows


def test_every_bundled_instance_has_the_batchs_size_and_bounds() -> None:
    listed = listed_instances()
    assert corvane.instance_names() == list(listed)
    for name in ("abz5", "ft10", "la40", "swv20", "ta71", "yn4"):
        instance = corvane.instance(name)
        closed = "closed" if instance.closed else "open"
        assert [str(instance.jobs), str(instance.machines), str(instance.lower_bound), str(instance.upper_bound),
                closed] == listed[name]  # fmt: skip
        assert (instance.name, instance.format, instance.optimum_stop) == (name, "standard", False)
        assert instance.operations.shape == (instance.jobs, instance.machines, 2)


def test_a_benchmark_stops_at_its_optimum_and_an_instance_does_not() -> None:
    benchmark, bundled = corvane.benchmark("ft06"), corvane.instance("ft06")
    assert np.array_equal(benchmark.operations, bundled.operations)
    assert (benchmark.optimum_stop, benchmark.format, benchmark.upper_bound) == (True, None, 55)
    stopped, ran_on = corvane.run(benchmark, seed=0), corvane.run(bundled, seed=0)
    assert (stopped.stop_reason, stopped.optimum_reached, stopped.best) == ("optimum", True, 55)
    assert (ran_on.stop_reason, ran_on.optimum_reached, ran_on.generations_run) == ("generations", False, 201)
    assert ran_on.trace.best[: len(stopped.trace)].tolist() == stopped.trace.best.tolist()
    with pytest.raises(ValueError):
        benchmark.operations[0, 0, 0] = 1
    # Without a seed, the clock's, as the window takes it: the run of that seed.
    clock = corvane.run(bundled, generations=5)
    assert 0 <= clock.seed < 60000
    assert clock.trace.best.tolist() == corvane.run(bundled, generations=5, seed=clock.seed).trace.best.tolist()


def test_each_form_names_its_instance(problem_files: dict[str, pathlib.Path]) -> None:
    read = {
        "standard": corvane.read_instance(problem_files["standard"]),
        "taillard": corvane.read_instance(problem_files["taillard"]),
        "member": corvane.read_instance(f"{problem_files['collection']}#tiny"),
        "dat": corvane.read_problem_file(problem_files["dat"]),
        "by name": corvane.read_instance("la02"),
    }
    assert {key: (i.name, i.format, i.jobs, i.machines) for key, i in read.items()} == {
        "standard": ("la02", "standard", 10, 5),
        "taillard": ("la02-taillard", "taillard", 10, 5),
        "member": ("tiny", "or-library", 3, 2),
        "dat": ("la02", None, 10, 5),
        "by name": ("la02", "standard", 10, 5),
    }
    assert read["member"].operations.tolist() == [[[0, 3], [1, 2]], [[1, 4], [0, 1]], [[0, 2], [1, 5]]]
    assert (read["by name"].upper_bound, read["standard"].upper_bound) == (655, None)
    own = corvane.read_instance(problem_files["standard"], lower_bound=600, upper_bound="655")
    assert (own.lower_bound, own.upper_bound, own.closed) == (600, 655, False)
    with pytest.raises(ValueError, match="is a collection of 2 instances"):
        corvane.read_instance(problem_files["collection"])


def test_every_public_name_tells_what_it_is() -> None:
    for name in corvane.__all__:
        assert getattr(corvane, name).__doc__, name
    shown = pydoc.render_doc(corvane.run, renderer=pydoc.plaintext)
    for words in ("population: int | str | None = None", "Population Size, 1 to 4000 (default 50)", "target"):
        assert words in shown
