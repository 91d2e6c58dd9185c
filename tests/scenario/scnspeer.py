"""The other side of the scenario file tests: python3's own pickle, protocol 3.

usage: scnspeer.py EXPRESSION THEIRS [OURS]
Writes the value of EXPRESSION to THEIRS with pickle, then, when OURS is given, loads that file
(written by our codec) and prints "equal" when it holds exactly the same value, types included.
"""
import pickle
import sys


def same(a, b):
    if type(a) is not type(b):
        return False
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b


def main():
    value = eval(sys.argv[1])
    with open(sys.argv[2], "wb") as f:
        pickle.dump(value, f, protocol=3)
    if len(sys.argv) > 3:
        with open(sys.argv[3], "rb") as f:
            ours = pickle.load(f)
        print("equal" if same(ours, value) else "differ: " + ascii(ours)[:400])


main()
