/*
 * Fills a table of task pointers once, then calls the tasks in turn without end. Each runs to
 * completion, so one that waited would hold up the rest. The tasks pass data through ring and
 * edges, and the timer 0 interrupt advances ticks for blink.
 */
#include <8051.h>
/* Tasks registered at run time: each task's address goes to a table in RAM
   (MOV DPTR,#task, then stored), and the loop calls them through it. */
typedef void (*task_fn)(void);
#define MAX_TASKS 8
static task_fn tasks[MAX_TASKS];
static unsigned char task_count;
volatile unsigned char ticks;
static unsigned int edges, checksum;
static unsigned char last_p3, ring[8], ring_at;

void add_task(task_fn fn) { if (task_count < MAX_TASKS) tasks[task_count++] = fn; }
static void blink(void) { if ((ticks & 63) == 0) P1_0 = !P1_0; }
static void poll_serial(void) {
  /* ring_at wraps at 256, a multiple of 8, so the masked index stays in step. */
  if (RI) { RI = 0; ring[ring_at++ & 7] = SBUF; }
}
static void count_edges(void) {
  unsigned char now = P3, changed = now ^ last_p3, i;
  for (i = 0; i < 8; i++) if (changed & (1 << i)) edges++;
  last_p3 = now;
}
static void sum_ring(void) {
  unsigned char i;
  checksum = 0;
  /* Rotating the sum before each byte makes the byte order count. */
  for (i = 0; i < 8; i++) checksum = (checksum << 1 | checksum >> 15) ^ ring[i];
  P2 = (unsigned char)(checksum ^ (checksum >> 8));
}
static void report(void) {
  static unsigned char every;
  if (++every == 0 && TI) { TI = 0; SBUF = (unsigned char)edges; }
}
void timer0(void) __interrupt(1) { ticks++; }
void main(void) {
  unsigned char i;
  /* SCON = 0x52 also sets TI, so report finds the transmitter free for its first byte. */
  TMOD = 0x21; TH1 = 0xFD; SCON = 0x52; TR1 = 1; TR0 = 1; ET0 = 1; EA = 1;
  add_task(blink);
  add_task(poll_serial);
  add_task(count_edges);
  add_task(sum_ring);
  add_task(report);
  for (;;) for (i = 0; i < task_count; i++) tasks[i]();
}
