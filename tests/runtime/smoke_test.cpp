/*
 * Builds each runtime container, splits a string into two pieces and runs one collector step.
 */
#include <gtest/gtest.h>
#include "runtime/runtime.h"
TEST(Smoke, Builds) {
  Global<List<String>*> l = new List<String>();
  l->AddLast(String("a"));
  IntMap<Object*>* m = new IntMap<Object*>();
  m->Set(1, m);
  Stack<Object*>* s = new Stack<Object*>();
  s->Push(m);
  Array<String> parts = String("a,b").Split(",");
  EXPECT_EQ(parts.Length(), 2);
  gc_step();
}
