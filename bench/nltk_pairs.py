#!/usr/bin/python3
"""Times NLTK's windowed bigram collocation finder on the same corpus.

    nltk_pairs.py FOLDER [window] [runs]

Reads every .txt file of FOLDER, splits words the simplest way (lower-cased
runs of letters, digits, apostrophes and hyphens), and counts every pair
within the window to the right (window = span + 1), as medians of runs.
"""
import re
import statistics
import sys
import time
from pathlib import Path

from nltk.collocations import BigramCollocationFinder

folder = Path(sys.argv[1])
window = int(sys.argv[2]) if len(sys.argv) > 2 else 6
runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
word = re.compile(r"[\w'’-]+")
words = []
for f in sorted(folder.rglob("*.txt")):
    words.extend(w.lower() for w in word.findall(f.read_text(encoding="utf-8")))

times = []
for _ in range(runs):
    t0 = time.perf_counter()
    finder = BigramCollocationFinder.from_words(words, window_size=window)
    times.append(time.perf_counter() - t0)
cooc = sum(finder.ngram_fd.values())
med = statistics.median(times)
print(f"nltk window {window}: {len(words)} words, {cooc} co-occurrences, "
      f"{len(finder.ngram_fd)} distinct pairs, median {med:.2f} s "
      f"({cooc / med / 1e6:.2f} million per second)")
