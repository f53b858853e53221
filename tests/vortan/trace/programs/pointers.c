/*
 * Polls port P3 without end and passes each byte to two handlers: the one in the RAM pointer
 * current, then one picked from a table by state.
 */
#include <8051.h>
typedef void (*handler)(unsigned char);
volatile unsigned char state, value;
void idle(unsigned char c) { if (c == 'S') state = 1; }
void start(unsigned char c) { value = c; state = 2; }
void data(unsigned char c) { value += c; if (c == 'E') state = 3; }
void stop(unsigned char c) { (void)c; P1 = value; state = 0; }
const handler __code machine[] = {idle, start, data, stop};
struct command { char letter; handler run; };
void upper(unsigned char c) { P2 = c & 0xDF; }
void lower(unsigned char c) { P2 = c | 0x20; }
const struct command __code commands[] = {{'U', upper}, {'L', lower}, {'S', stop}};
handler current = idle;
void dispatch(unsigned char c) {
  unsigned char i;
  for (i = 0; i < sizeof commands / sizeof commands[0]; i++) if (commands[i].letter == c) { current = commands[i].run; break; }
  current(c);
  /* The mask keeps the index within four entries. state is read only after current(c) has run: 'S'
     selects stop, which sets state to 0, so idle runs here and sets it to 1. */
  machine[state & 3](c);
}
void main(void) { for (;;) dispatch(P3); }
