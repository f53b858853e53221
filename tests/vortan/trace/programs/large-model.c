/*
 * Fills external RAM from P1, tallies the bytes by low nibble, then writes P2 from a sum and a
 * switch on P3.
 */
#include <8051.h>
__xdata unsigned char buffer[256];
__xdata unsigned int counts[16];
const __code char text[] = "large model: DPTR points at external RAM";
/* The 40 passes cover text without its closing zero, and the sum wraps at 256. */
unsigned char sum(void) { unsigned char i, s = 0; for (i = 0; i < 40; i++) s += buffer[i] + text[i]; return s; }
/* Masking bounds the index: 37h increments counts[7]. */
void count(void) { unsigned char i; for (i = 0; i < 255; i++) counts[buffer[i] & 15]++; }
unsigned char pick(unsigned char x) {
  switch (x) { case 0: return buffer[1]; case 1: return buffer[7]; case 2: return buffer[9]; case 3: return buffer[20];
               case 4: return buffer[33]; case 5: return text[4]; case 6: return buffer[60]; case 7: return 99; }
  return 0;
}
void timer0(void) __interrupt(1) { buffer[0]++; }
void main(void) { unsigned char i; for (i = 0; i < 255; i++) buffer[i] = P1; count(); P2 = sum() + pick(P3); }
