"""Python values as the texts corvane-batch's options are given."""

from __future__ import annotations

import numbers


def option_text(keyword: str, value: object) -> str | None:
    """The text of an option's value: a str as it is, a whole number in
    decimal, any other number as the shortest text that reads back as it;
    None when not given."""
    if value is None:
        return None
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        raise TypeError(f"{keyword} is a number or its text, not {value!r}")
    if isinstance(value, numbers.Integral):
        return str(int(value))
    if isinstance(value, numbers.Real):
        return repr(float(value))
    raise TypeError(f"{keyword} is a number or its text, not {value!r}")
