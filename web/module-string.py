#!/usr/bin/env python3
"""Writes a WebAssembly module as the body of a JavaScript string in single
quotes, one character per byte (U+0000 to U+00FF), for a script inside an
HTML page: gzipped, it is hardly larger than the module gzipped (base64
would be a quarter larger).

    module-string.py MODULE.wasm OUT.txt

Escaped: what ends or changes a JavaScript string (quote, backslash, line
breaks), what an HTML parser changes (NUL, CR) and '<', so that no
"</script" or "<!--" can appear.
"""
import sys

ESCAPED = {0: '\\x00', 0x0A: '\\n', 0x0D: '\\r', 0x27: "\\'", 0x5C: '\\\\', 0x3C: '\\x3c'}

def main():
    module, out = sys.argv[1:3]
    with open(module, 'rb') as f:
        data = f.read()
    text = ''.join(ESCAPED.get(byte, chr(byte)) for byte in data)
    with open(out, 'w', encoding='utf-8', newline='') as f:
        f.write(text)

main()
