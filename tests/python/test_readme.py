"""README.md's "From Python" example runs as written."""

from __future__ import annotations

import os
import pathlib
import re
import subprocess
import sys

from conftest import BATCH
from test_process import ENVIRONMENT

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def section_blocks(language: str) -> list[str]:
    text = README.read_text()
    section = text[text.index("\n## From Python\n") :]
    section = section[: section.index("\n## ", 1)] if "\n## " in section[1:] else section
    return re.findall(rf"^```{language}\n(.*?)^```$", section, flags=re.S | re.M)


def test_the_example_runs_as_written(tmp_path: pathlib.Path) -> None:
    (commands,) = section_blocks("sh")
    (program,) = section_blocks("python")
    environment = ENVIRONMENT | {
        "PATH": os.path.dirname(BATCH) + os.pathsep + os.environ["PATH"],
        "QT_QPA_PLATFORM": "offscreen",
        "MPLBACKEND": "Agg",
        "MPLCONFIGDIR": str(tmp_path / "matplotlib"),
    }
    subprocess.run(["bash", "-euo", "pipefail", "-c", commands], cwd=tmp_path, env=environment, check=True)
    shown = subprocess.run(
        [sys.executable, "-c", program], cwd=tmp_path, env=environment, capture_output=True, text=True
    )
    assert shown.returncode == 0, shown.stderr
    assert (tmp_path / "la01-convergence.png").read_bytes().startswith(b"\x89PNG\r\n\x1a\n")
    assert (tmp_path / "la01-best.svg").read_text().startswith("<svg")
    lines = shown.stdout.splitlines()
    best, generation, gap, verified = lines[0].split()
    assert best == verified and float(gap) == (int(best) - 666) / 666 * 100
    assert [line.split()[0] for line in lines[-2:]] == ["20", "50"]
