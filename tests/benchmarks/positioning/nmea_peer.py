#!/usr/bin/python3
"""pynmea2's lines per second on the sentence mix of BM_NmeaLinesPerSecond."""
import time

import pynmea2

lines = [
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
    "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39",
    "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48",
]
rates = []
for _ in range(7):
    start = time.perf_counter()
    for _ in range(25000):
        for line in lines:
            msg = pynmea2.parse(line, check=True)
            if msg.sentence_type in ("GGA", "RMC"):
                (msg.latitude, msg.longitude, msg.timestamp)
    rates.append(100000 / (time.perf_counter() - start))
rates.sort()
print("pynmea2 lines_per_s median %.0f" % rates[3])
