#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/.
Every seed is made here (archives by Python's zipfile and the backup tests'
own case maker, signatures by the openssl command), never taken from elsewhere.
Run it again only to change the seeds; the corpus is committed."""
import base64, hashlib, io, json, os, pathlib, shutil, subprocess, sys, tempfile, zipfile

here = pathlib.Path(__file__).resolve().parent
corpus = here / "corpus"


wanted = set(sys.argv[1:])  # target names; none means all


def want(name):
    return not wanted or name in wanted


def target(name):
    folder = corpus / name
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def save(folder, name, data):
    (folder / name).write_bytes(data if isinstance(data, bytes) else data.encode())


# ---------------------------------------------------------------- archives
if want("archive_fuzz"):
    archives = target("archive_fuzz")
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, str(here.parent / "tests/backup/make_adversarial_archives.py"), scratch],
                       check=True, stdout=subprocess.DEVNULL)
        for case in sorted(pathlib.Path(scratch).iterdir()):
            if case.stat().st_size <= 8192:
                save(archives, case.name, case.read_bytes())
    for name, method in (("deflated", zipfile.ZIP_DEFLATED), ("stored", zipfile.ZIP_STORED)):
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", method) as z:
            z.writestr("data/quarn.db", b"SQLite format 3\x00" + bytes(84))
            z.writestr("data/media/1111/photo.jpg", b"\xff\xd8\xff" + bytes(64))
            z.writestr("data/media/2222/", b"")
        save(archives, f"backup-{name}.zip", buffer.getvalue())
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED, allowZip64=True) as z:
        with z.open("data/quarn.db", "w", force_zip64=True) as entry:
            entry.write(b"SQLite format 3\x00")
    save(archives, "zip64.zip", buffer.getvalue())

# ---------------------------------------------------------------- clicker requests
if want("clicker_request_fuzz"):
    clicker = target("clicker_request_fuzz")
    host = "Host: 192.168.1.20:53771\r\nOrigin: http://192.168.1.20:53771\r\n"
    def request(method, path, body=None, extra=""):
        head = f"{method} {path} HTTP/1.1\r\n{host}{extra}"
        if body is None:
            return head + "\r\n"
        return head + f"Content-Type: application/json\r\nContent-Length: {len(body)}\r\n\r\n{body}"
    token = "A" * 43
    save(clicker, "health", request("GET", "/health"))
    save(clicker, "page", request("GET", f"/c/{token}"))
    save(clicker, "pair", request("POST", f"/c/{token}/pair", json.dumps({"pairing_code": "123456"})))
    save(clicker, "step", request("POST", f"/c/{token}/step", json.dumps({"direction": 1}),
                                  "X-Quarn-Device-Token: " + "b" * 43 + "\r\n"))
    save(clicker, "blackout", request("POST", f"/c/{token}/blackout", json.dumps({"blackout": True}),
                                      "X-Quarn-Device-Token: " + "b" * 43 + "\r\n"))
    save(clicker, "live", request("GET", f"/api/present/{token}/live"))
    save(clicker, "escaped", request("GET", "/p/%41%2fB%zz"))
    save(clicker, "chunked", f"POST /c/{token}/pair HTTP/1.1\r\n{host}Content-Type: application/vnd+json; charset=x\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n4\r\n{\"pa\r\n0\r\n\r\n")

# ---------------------------------------------------------------- bridge frames
if want("bridge_frame_fuzz"):
    bridge = target("bridge_frame_fuzz")
    def text_frame(value):
        return b"\x00" + json.dumps(value).encode()
    def binary_frame(value, tail):
        head = json.dumps(value).encode()
        return b"\x01" + len(head).to_bytes(4, "big") + head + tail
    save(bridge, "hello", text_frame({"type": "hello", "secret": "ab" * 32}))
    save(bridge, "invoke", text_frame({"type": "invoke", "id": 7, "cmd": "import_media_file",
                                       "args": {"name": "a.png", "bytes": [1, 2, 255], "flag": True,
                                                "n": 1.5, "i": -3, "o": {}, "list": []}}))
    save(bridge, "bad-invoke", text_frame({"type": "invoke", "id": "x", "args": 3}))
    save(bridge, "binary", binary_frame({"type": "invoke", "id": 8, "cmd": "c", "binaryKey": "bytes",
                                         "args": {"name": "b"}}, b"\x00\x01\x02"))
    save(bridge, "nested", b"\x00" + b"[" * 300 + b"]" * 300)

# ---------------------------------------------------------------- update answers
if want("update_fuzz"):
    update = target("update_fuzz")
    signing = tempfile.TemporaryDirectory()
    scratch = signing.name
    key_pem = pathlib.Path(scratch) / "key.pem"
    subprocess.run(["openssl", "genpkey", "-algorithm", "ed25519", "-out", str(key_pem)], check=True)
    der = subprocess.run(["openssl", "pkey", "-in", str(key_pem), "-pubout", "-outform", "DER"],
                         check=True, capture_output=True).stdout
    public = der[-32:]

    def sign(message):
        path = pathlib.Path(scratch) / "message"
        path.write_bytes(message)
        return subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin", "-inkey", str(key_pem), "-in", str(path)],
                              check=True, capture_output=True).stdout

    key_id = bytes(range(1, 9))
    key_text = ("untrusted comment: minisign public key\n" +
                base64.b64encode(b"Ed" + key_id + public).decode() + "\n")
    package = b"the new program"
    signature = sign(hashlib.blake2b(package, digest_size=64).digest())
    trusted = "timestamp:1735689600\tfile:quarn-1.0.6"
    global_signature = sign(signature + trusted.encode())
    minisig = ("untrusted comment: signature from minisign secret key\n" +
               base64.b64encode(b"ED" + key_id + signature).decode() + "\n" +
               "trusted comment: " + trusted + "\n" + base64.b64encode(global_signature).decode() + "\n")
    description = json.dumps({"version": "1.0.6", "notes": "Fixes", "pub_date": "2025-01-31T12:00:00Z",
                              "platforms": {"linux-x86_64": {"url": "https://example.invalid/quarn-1.0.6",
                                                             "signature": base64.b64encode(minisig.encode()).decode(),
                                                             "size": len(package)}}})
    save(update, "signed", key_text.encode() + b"\0" + minisig.encode() + b"\0" + package)
    save(update, "description", base64.b64encode(key_text.encode()) + b"\0" + description.encode() + b"\0" + package)
    save(update, "bare-key-line", key_text.splitlines()[1].encode() + b"\0" + minisig.encode())
    save(update, "loopback-url", b"\0" + json.dumps({"version": "2.0.0", "platforms": {"linux-x86_64": {
        "url": "http://127.0.0.1:8080/p", "signature": "AAAA"}}}).encode())
    signing.cleanup()

# ---------------------------------------------------------------- typed texts
if want("bible_reference_fuzz"):
    references = target("bible_reference_fuzz")
    for index, text in enumerate(["John 3:16", "John 3:16-18", "Song of Solomon 2", "1 Cor 13 4 7",
                                  "Gen. 1.1", "Psalm 119:176", "Jude 1", "Rev 22:21 – 22",
                                  "  2 John 1:1  ", "Ps 151", "Obadiah 1:0", "1John 1"]):
        save(references, f"reference-{index:02}.txt", text)

if want("lyrics_split_fuzz"):
    lyrics = target("lyrics_split_fuzz")
    save(lyrics, "verse-chorus.txt", "[Verse 1]\nAmazing grace how sweet the sound\nThat saved a wretch like me\n\n"
                                     "Chorus:\nI once was lost\nbut now am found\n")
    save(lyrics, "long-block.txt", "\n".join(f"line {n}" for n in range(1, 15)))
    save(lyrics, "crlf.txt", "Verse 2\r\nOne\r\n\r\nTwo\rthree\r\n")
    save(lyrics, "headers-only.txt", "[Chorus]\n\n[Bridge]\n")
    save(lyrics, "blank.txt", " \n\t\n")

print("corpus written")
