/*
 * Calls functions through a constant table and a local pointer, then adds up two switch results
 * and two array lookups in out. The interrupt handlers write out as well.
 */
#include <8051.h>
volatile unsigned char out;
void f1(void) { out = 1; }
void f2(void) { out = 2; }
void f3(void) { out = 3; }
void (* const __code table[])(void) = {f1, f2, f3};
const __code char greeting[] = "Hello, world";
const __code unsigned char squares[] = {0, 1, 4, 9, 16, 25, 36, 49};
unsigned char small(unsigned char x) {
  switch (x) { case 0: return 3; case 1: return 9; case 2: return 27; case 3: return 1;
               case 4: return 8; case 5: return 77; case 6: return 5; default: return 0; }
}
unsigned char large(unsigned char x) {
  /* With x above 13 no case matches, and the value already in out is returned. */
  switch (x) { case 0: out = 4; break; case 1: out = 9; break; case 2: out = 27; break; case 3: out = 13; break;
               case 4: out = 8; break; case 5: out = 77; break; case 6: out = 5; break; case 7: out = 1; break;
               case 8: out = 2; break; case 9: out = 3; break; case 10: out = 11; break; case 11: out = 12; break;
               case 12: out = 15; break; case 13: out = 19; break; }
  return out;
}
void timer0(void) __interrupt(1) { out++; }
/* The hardware does not clear RI, so without this the interrupt would come again at once. */
void serial(void) __interrupt(4) { if (RI) { RI = 0; out = SBUF; } }
void main(void) {
  void (*pointer)(void) = f2;
  unsigned char i;
  for (i = 0; i < 3; i++) table[i]();
  pointer();
  /* The masks give 0 to 7, inside both arrays. */
  out = small(P1) + large(P2) + greeting[P1 & 7] + squares[P3 & 7];
}
