#!/usr/bin/env python3
# Writes reference dates for the date tests from Python's own calendar: per line
# year month day julian-day iso-year iso-week iso-weekday day-of-year.
import datetime
import random
import sys

rng = random.Random(20131)
ORDINAL_TO_JD = 1721425  # date(1, 1, 1).toordinal() == 1 is Julian day 1721426


def days(year):
    yield datetime.date(year, 1, 1)
    yield datetime.date(year, 2, 28)
    if year % 4 == 0 and (year % 100 != 0 or year % 400 == 0):
        yield datetime.date(year, 2, 29)
    yield datetime.date(year, 3, 1)
    yield datetime.date(year, 12, 28)
    yield datetime.date(year, 12, 31)
    first = datetime.date(year, 1, 1).toordinal()
    yield datetime.date.fromordinal(first + rng.randrange(365))


with open(sys.argv[1], "w") as out:
    for year in range(1, 10000):
        for d in days(year):
            iso = d.isocalendar()
            out.write("%d %d %d %d %d %d %d %d\n" % (
                d.year, d.month, d.day, d.toordinal() + ORDINAL_TO_JD,
                iso[0], iso[1], iso[2], d.timetuple().tm_yday))
