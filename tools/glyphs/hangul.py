"""Hangul: compatibility jamo clusters and syllables composed from parts."""

CHO = "ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ"
JUNG = "ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ"
JONG = " ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ"

# Clusters of the jamo block: the consonants they are written with; "o"
# marks the light form (a small circle under the consonant).
CLUSTERS = {
    "ㄲ": "ㄱㄱ", "ㄳ": "ㄱㅅ", "ㄵ": "ㄴㅈ", "ㄶ": "ㄴㅎ", "ㄸ": "ㄷㄷ", "ㄺ": "ㄹㄱ", "ㄻ": "ㄹㅁ",
    "ㄼ": "ㄹㅂ", "ㄽ": "ㄹㅅ", "ㄾ": "ㄹㅌ", "ㄿ": "ㄹㅍ", "ㅀ": "ㄹㅎ", "ㅃ": "ㅂㅂ", "ㅄ": "ㅂㅅ",
    "ㅆ": "ㅅㅅ", "ㅉ": "ㅈㅈ", "ㅥ": "ㄴㄴ", "ㅦ": "ㄴㄷ", "ㅧ": "ㄴㅅ", "ㅨ": "ㄴㅿ", "ㅩ": "ㄹㄱㅅ",
    "ㅪ": "ㄹㄷ", "ㅫ": "ㄹㅂㅅ", "ㅬ": "ㄹㅿ", "ㅭ": "ㄹㆆ", "ㅮ": "ㅁㅂ", "ㅯ": "ㅁㅅ", "ㅰ": "ㅁㅿ",
    "ㅱ": "ㅁo", "ㅲ": "ㅂㄱ", "ㅳ": "ㅂㄷ", "ㅴ": "ㅂㅅㄱ", "ㅵ": "ㅂㅅㄷ", "ㅶ": "ㅂㅈ", "ㅷ": "ㅂㅌ",
    "ㅸ": "ㅂo", "ㅹ": "ㅃo", "ㅺ": "ㅅㄱ", "ㅻ": "ㅅㄴ", "ㅼ": "ㅅㄷ", "ㅽ": "ㅅㅂ", "ㅾ": "ㅅㅈ",
    "ㆀ": "ㅇㅇ", "ㆂ": "ㆁㅅ", "ㆃ": "ㆁㅿ", "ㆄ": "ㅍo", "ㆅ": "ㅎㅎ",
}


def _canvas():
    return [["."] * 8 for _ in range(8)]


def _put(c, rows, x, y):
    for i, r in enumerate(rows):
        for j, ch in enumerate(r):
            if ch == "#" and 0 <= y + i < 8 and 0 <= x + j < 8:
                c[y + i][x + j] = "#"


def _rows(c):
    return ["".join(r) for r in c]


def cluster(ch, full, narrow):
    """8 x 8 drawing of a cluster jamo, or None."""
    parts = CLUSTERS.get(ch)
    if not parts:
        return None
    c = _canvas()
    if parts.endswith("o"):
        base = parts[0]
        if base == "ㅃ":
            _put(c, [r[:3] for r in narrow[ord("ㅂ")]][:4], 0, 0)
            _put(c, [r[:3] for r in narrow[ord("ㅂ")]][:4], 4, 0)
        else:
            body = full[ord(base)]
            # Keep the outline: the top, one middle row and the bottom row.
            keep = [body[0], body[2], body[len([r for r in body if "#" in r]) - 1]]
            _put(c, keep, 0, 0)
        _put(c, ["..#..", ".#.#.", "..#.."], 1, 4)
        return _rows(c)
    xs = {2: (0, 4), 3: (0, 2, 4)}[len(parts)]
    for p, x in zip(parts, xs):
        _put(c, narrow[ord(p)], x, 1)
    return _rows(c)


def compose(cp, parts):
    """8 x 8 drawing of a syllable from the parts sections, or None."""
    ch = chr(cp)
    if ord(ch) in parts["whole"]:
        rows = [r.ljust(8, ".") for r in parts["whole"][ord(ch)]]
        return (rows + ["." * 8] * 8)[:8]
    s = cp - 0xAC00
    cho, jung, jong = CHO[s // 588], JUNG[(s % 588) // 28], JONG[s % 28]
    tall = jung in "ㅏㅐㅑㅒㅓㅔㅕㅖㅣ"
    flat = jung in "ㅗㅛㅜㅠㅡ"
    if not (tall or flat):
        return None
    c = _canvas()
    try:
        if jong == " ":
            if tall:
                _put(c, parts["initial_v"][ord(cho)], 0, 1)
                _put(c, parts["vowel_v"][ord(jung)], 4, 0)
            else:
                _put(c, parts["initial_h"][ord(cho)], 1, 0)
                _put(c, parts["vowel_h"][ord(jung)], 0, 4)
        else:
            if tall:
                _put(c, parts["initial_vf"][ord(cho)], 0, 0)
                _put(c, parts["vowel_vf"][ord(jung)], 4, 0)
            else:
                _put(c, parts["initial_hf"][ord(cho)], 1, 0)
                _put(c, parts["vowel_hf"][ord(jung)], 0, 3)
            _put(c, parts["final"][ord(jong)], 1, 5)
    except KeyError:
        return None
    return _rows(c)
