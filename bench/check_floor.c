/* The floor for `numbrado-cli check`: the least a reader of ticket lines can
 * do. It reads the file in 1 MiB blocks and counts, per line, the numbers
 * that are in the draw, validating nothing (no range, no repeats, no count,
 * no JSON). Tabs and commas alike end a number; a line feed ends a ticket.
 *
 * usage: check_floor FILE N1,N2,...   (numbers 1..63)
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* f = fopen(argv[1], "rb");
  if (f == NULL) return 1;
  uint64_t drawn = 0;
  for (char* p = argv[2]; *p != '\0';) {
    drawn |= UINT64_C(1) << strtoul(p, &p, 10);
    if (*p == ',') ++p;
  }
  static char block[1 << 20];
  unsigned long long counts[65] = {0};
  unsigned value = 0, matches = 0, inNumber = 0;
  size_t n;
  while ((n = fread(block, 1, sizeof block, f)) > 0) {
    for (size_t i = 0; i < n; ++i) {
      const unsigned c = (unsigned char)block[i];
      if (c - '0' < 10) {
        value = value * 10 + (c - '0');
        inNumber = 1;
      } else {
        if (inNumber) matches += (unsigned)(drawn >> (value & 63)) & 1;
        value = 0;
        inNumber = 0;
        if (c == '\n') {
          ++counts[matches];
          matches = 0;
        }
      }
    }
  }
  fclose(f);
  for (int m = 64; m >= 0; --m) {
    if (counts[m] != 0) printf("Match %d: %llu\n", m, counts[m]);
  }
  return 0;
}
