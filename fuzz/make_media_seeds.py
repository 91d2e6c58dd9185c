"""Writes the seed corpora of the media header readers' fuzz targets: mp4corpus/, mkvcorpus/ and
avicorpus/.

Each holds headers built here, box by box, as muxers write them (the plain case, the variants the
readers handle, and a few damaged ones so that the error paths start covered), and, when ffmpeg is
on the PATH, the head of a real file ffmpeg made: its first bytes up to where the reader stops.
Every seed is a few hundred bytes to a few KB.
"""
import os
import shutil
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def write(folder, name, data):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


# MP4: big-endian boxes of a size and a type.
def box(kind, content):
    return struct.pack(">I", 8 + len(content)) + kind + content


def mvhd(timescale, duration, version=0):
    if version == 0:
        fields = bytes(4) + struct.pack(">IIII", 0, 0, timescale, duration) + bytes(80)
    else:
        fields = b"\x01" + bytes(3) + struct.pack(">QQIQ", 0, 0, timescale, duration) + bytes(80)
    return box(b"mvhd", fields)


def mp4_seeds():
    ftyp = box(b"ftyp", b"isom" + bytes(4) + b"isomiso2avc1mp41")
    trak = box(b"trak", box(b"tkhd", bytes(84)))
    yield "plain.mp4", ftyp + box(b"moov", mvhd(1000, 4500) + trak) + box(b"mdat", b"frames")
    yield "version1.mp4", ftyp + box(b"moov", mvhd(1000000, 7200 * 1000000, 1))
    yield "quicktime.mov", box(b"ftyp", b"qt  " + bytes(4) + b"qt  ") + box(b"wide", b"") + box(
        b"moov", trak + mvhd(600, 2700))
    yield "mdat-first.mp4", ftyp + box(b"free", b"") + box(b"mdat", bytes(64)) + box(b"moov", mvhd(1000, 4500))
    large = b"moov" + struct.pack(">Q", 16 + len(mvhd(1000, 4500))) + mvhd(1000, 4500)
    yield "large-size.mp4", ftyp + struct.pack(">I", 1) + large
    yield "to-the-end.mp4", ftyp + struct.pack(">I", 0) + b"moov" + mvhd(1000, 4500)
    yield "fragmented.mp4", ftyp + box(b"moov", mvhd(1000, 0)) + box(b"moof", box(b"mfhd", bytes(8)))
    yield "cut-short.mp4", (ftyp + box(b"moov", mvhd(1000, 4500)))[:60]


# Matroska: elements of an ID and a size, both integers of variable length.
def element(ident, content, size_bytes=8):
    head = ident.to_bytes((ident.bit_length() + 7) // 8, "big")
    marker = 1 << (7 * size_bytes)
    return head + (len(content) | marker).to_bytes(size_bytes, "big") + content


def mkv_seeds():
    ebml = element(0x1A45DFA3, element(0x4286, b"\x01", 1) + element(0x4282, b"webm", 1), 1)
    seek = element(0x114D9B74, element(0x4DBB, element(0x53AB, b"\x15\x49\xa9\x66", 1), 1))
    void = element(0xEC, bytes(16), 1)
    cluster = element(0x1F43B675, element(0xE7, b"\x00", 1))

    def segment(info, size=None):
        body = seek + void + element(0x1549A966, info) + cluster
        whole = element(0x18538067, body)
        if size == "unknown":
            whole = b"\x18\x53\x80\x67\x01\xff\xff\xff\xff\xff\xff\xff" + body
        return whole

    scale = element(0x2AD7B1, struct.pack(">I", 1000000), 1)
    yield "plain.webm", ebml + segment(scale + element(0x4489, struct.pack(">d", 4500.0), 1))
    yield "float.mkv", ebml + segment(element(0x2AD7B1, struct.pack(">I", 1000), 1) + element(
        0x4489, struct.pack(">f", 4500000.0), 1))
    yield "unknown-size.mkv", ebml + segment(element(0x4489, struct.pack(">d", 4500.0), 1), "unknown")
    yield "no-length.mkv", ebml + segment(scale + element(0x7BA9, b"title", 1))
    yield "cut-short.mkv", (ebml + segment(element(0x4489, struct.pack(">d", 4500.0), 1)))[:50]


# AVI: RIFF chunks, little-endian, padded to an even length.
def chunk(kind, content):
    return kind + struct.pack("<I", len(content)) + content + (b"\x00" if len(content) % 2 else b"")


def riff_list(kind, content):
    return chunk(b"LIST", kind + content)


def avih(micros, frames):
    return chunk(b"avih", struct.pack("<14I", micros, 0, 0, 0x910, frames, 0, 1, 0x100000, 160, 120, 0, 0, 0, 0))


def strl(kind, scale, rate, length):
    header = kind + b"FMP4" + struct.pack("<IHHIIIIIIII", 0, 0, 0, 0, scale, rate, 0, length, 0, 0xFFFFFFFF, 0)
    return riff_list(b"strl", chunk(b"strh", header + bytes(8)) + chunk(b"strf", bytes(40)))


def avi(headers, before=b""):
    body = b"AVI " + before + riff_list(b"hdrl", headers) + riff_list(b"movi", chunk(b"00dc", b"frame"))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def avi_seeds():
    film = strl(b"vids", 1, 25, 250)
    yield "plain.avi", avi(avih(40000, 250) + film)
    yield "with-sound.avi", avi(avih(40000, 250) + film + strl(b"auds", 1, 44100, 441000))
    yield "several-parts.avi", avi(avih(40000, 100) + strl(b"vids", 1, 25, 1000) + riff_list(
        b"odml", chunk(b"dmlh", struct.pack("<I", 1000) + bytes(244))))
    yield "padding-first.avi", avi(avih(40000, 250) + film, chunk(b"JUNK", bytes(100)))
    yield "ntsc.avi", avi(avih(33367, 107892) + strl(b"vids", 1001, 30000, 107892))
    yield "lying.avi", avi(avih(40000, 2500) + film)
    yield "cut-short.avi", avi(avih(40000, 250) + film)[:40]


def real_heads():
    """The first bytes of files ffmpeg makes, up to where each reader stops reading."""
    if not shutil.which("ffmpeg"):
        return
    with tempfile.TemporaryDirectory() as tmp:
        def make(name, *args):
            path = os.path.join(tmp, name)
            subprocess.run(["ffmpeg", "-y", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                            "testsrc=duration=1:size=32x24:rate=10", "-pix_fmt", "yuv420p", *args, path],
                           check=True)
            with open(path, "rb") as f:
                return f.read()

        mp4 = make("a.mp4", "-movflags", "+faststart")
        moov = mp4.find(b"moov") - 4
        write("mp4corpus", "ffmpeg.mp4", mp4[:moov + struct.unpack(">I", mp4[moov:moov + 4])[0]])
        for name, args in (("a.mkv", ()), ("a.webm", ("-c:v", "libvpx", "-deadline", "realtime"))):
            head = make(name, *args)
            head = head[:head.find(b"\x1f\x43\xb6\x75") + 16]
            # Cut short, the segment runs to the end of what is left, as in a file still being written.
            segment = head.find(b"\x18\x53\x80\x67") + 4
            head = head[:segment] + b"\x01" + b"\xff" * 7 + head[segment + 8:]
            write("mkvcorpus", "ffmpeg-head." + name.split(".")[1], head)
        avi_file = make("a.avi")
        movi = avi_file.find(b"movi")
        write("avicorpus", "ffmpeg-head.avi", avi_file[:movi + 4])


def main():
    for folder, seeds in (("mp4corpus", mp4_seeds()), ("mkvcorpus", mkv_seeds()), ("avicorpus", avi_seeds())):
        for name, data in seeds:
            write(folder, name, data)
    real_heads()


main()
