"""Writes the seed corpus of the scenario reader's fuzz target into corpus/.

The seeds are real scenario files as python3's pickle writes them with protocol 3 (the format's
peer), covering every record type, every integer code, memo fetches and the batch boundary, plus a
few damaged files so that the error paths start covered.
"""
import os
import pickle

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")


def records(n):
    out = []
    for i in range(n):
        k = i % 4
        if k == 0:
            out.append([0, "prod-%d" % i, 1 + i % 3, "item-%d" % i, "\u0424\u0440\u0430\u0433 %d" % i])
        elif k == 1:
            out.append([1, "./Data/f%d.mp4" % i, 1 + i % 3, "file %d" % i])
        elif k == 2:
            out.append([2, "title-%d" % i, "\u0417\u0430\u0433\u043e\u043b\u043e\u0432\u043e\u043a %d" % i])
        else:
            out.append([3, 1, "q%d?" % i, ["a", "b", "c"], ["b"]])
    return out


SEEDS = {
    "empty": [],
    "example": [[1, "./Data/a.mp4", 1, "a"]],
    "every-type": records(8),
    "batch-boundary": [[i % 300] for i in range(1001)],
    "repeated-list": [[7]] * 3,
    "integers": [[7, 0, 255, 256, 65535, 65536, 2**31 - 1, 2**31, -1, -2**31, 2**63, -2**70, 2**300]],
    "nulls-and-booleans": [[0, "prod", None, None, None], [7, True, False]],
    "texts": [[2, "", "\U0001F600"], [2, "a\ud800b", "\udfff"]],
    "nested": [[[[[]]]]],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, value in SEEDS.items():
        with open(os.path.join(OUT, name + ".scns"), "wb") as f:
            pickle.dump(value, f, protocol=3)
    damaged = {
        "truncated": pickle.dumps(records(4), protocol=3)[:-9],
        "object": b"\x80\x03cposix\nsystem\nq\x00X\x02\x00\x00\x00lsq\x01\x85q\x02Rq\x03.",
        "bad-memo": b"\x80\x03]q\x00h\x05a.",
        "list-from-memo": b"\x80\x03]q\x00h\x00a.",
        "long-text": b"\x80\x03]X\xff\xff\xff\x7fa.",
    }
    for name, data in damaged.items():
        with open(os.path.join(OUT, name + ".bad"), "wb") as f:
            f.write(data)


main()
