/*
 * Serial interrupts put received bytes into a ring that main empties through get, raising a-z to
 * upper case before put, while the other handlers count events or flip port pins.
 */
#include <8051.h>
#define SIZE 16
volatile unsigned char rx[SIZE], head, tail, ticks, edges, overflows;
void ext0(void) __interrupt(0) __using(1) { edges++; P1_0 = !P1_0; }
/* Mode 1 has no automatic reload; FC18h leaves 1000 counts until the next overflow. */
void timer0(void) __interrupt(1) __using(1) { TH0 = 0xFC; TL0 = 0x18; if (++ticks == 100) { ticks = 0; P1_1 = !P1_1; } }
void ext1(void) __interrupt(2) { edges += 2; }
void timer1(void) __interrupt(3) { overflows++; }
void serial(void) __interrupt(4) __using(2) {
  if (RI) { RI = 0; rx[head] = SBUF; head = (head + 1) & (SIZE - 1); }
  if (TI) TI = 0;
}
/* Equal indexes mean an empty ring; the mask takes 15 back to 0, so SIZE must stay a power of two. */
unsigned char get(void) { unsigned char c; while (head == tail) ; c = rx[tail]; tail = (tail + 1) & (SIZE - 1); return c; }
void put(unsigned char c) { SBUF = c; while (!TI) ; }
void main(void) {
  TMOD = 0x21; TH1 = 0xFD; SCON = 0x50; TR1 = 1; TR0 = 1; IT0 = 1; EX0 = 1; EX1 = 1; ET0 = 1; ES = 1; EA = 1;
  for (;;) { unsigned char c = get(); if (c >= 'a' && c <= 'z') c -= 32; put(c); }
}
