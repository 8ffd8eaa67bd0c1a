// links: runtime
// The runtime against the usual alternatives on the same work: the collector
// against plain new/delete and the Boehm collector (short-lived objects, and
// a long-lived graph of 100,000 objects with churn), and String against
// std::u16string (concatenation, Find, Split, Replace).
// Each frame is 1000 allocations followed by a safe point, as the game's
// callbacks are; "max_frame_us" is the longest frame seen and, for the
// collector, "max_step_us" the longest single gc_step.
#include <benchmark/benchmark.h>
#include <gc.h>

#include <time.h>

#include <new>
#include <random>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace {

constexpr int kPerFrame = 1000;
constexpr int kGraph = 100000;

// Frames and steps are timed in this thread's CPU time, so that other
// programs on a busy machine do not show up as collector pauses.
struct Clock {
    using time_point = double;
    static double now() {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
    }
};

double Micros(double d) { return d; }

// The same small node in the three worlds: two references and a value.
struct Node : Object {
    Ref<Node> a;
    Ref<Node> b;
    Int value = 0;
    void Mark() override {
        gc_mark(a);
        gc_mark(b);
    }
};
struct PlainNode {
    PlainNode* a = nullptr;
    PlainNode* b = nullptr;
    Int value = 0;
};

struct FrameTimer {
    double max_frame = 0;
    double max_step = 0;
    double start = 0;
    void Begin() { start = Clock::now(); }
    void End() {
        double us = Micros(Clock::now() - start);
        if (us > max_frame) max_frame = us;
    }
    void Step() {
        double s = Clock::now();
        gc_step();
        double us = Micros(Clock::now() - s);
        if (us > max_step) max_step = us;
    }
    void Report(benchmark::State& state) {
        state.SetItemsProcessed(state.iterations() * kPerFrame);
        state.counters["max_frame_us"] = max_frame;
        if (max_step > 0) state.counters["max_step_us"] = max_step;
    }
};

// ---- many short-lived small objects -------------------------------------------

void ShortLived_Collector(benchmark::State& state) {
    gc_collect_all();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        Node* last = nullptr;
        for (int i = 0; i < kPerFrame; ++i) {
            Node* n = new Node();
            n->a = last;
            n->value = i;
            last = n;
        }
        benchmark::DoNotOptimize(last);
        timer.Step();
        timer.End();
    }
    timer.Report(state);
    gc_collect_all();
}

void ShortLived_NewDelete(benchmark::State& state) {
    FrameTimer timer;
    std::vector<PlainNode*> frame;
    frame.reserve(kPerFrame);
    for (auto _ : state) {
        timer.Begin();
        PlainNode* last = nullptr;
        for (int i = 0; i < kPerFrame; ++i) {
            PlainNode* n = new PlainNode();
            n->a = last;
            n->value = i;
            last = n;
            frame.push_back(n);
        }
        benchmark::DoNotOptimize(last);
        for (PlainNode* n : frame) delete n;
        frame.clear();
        timer.End();
    }
    timer.Report(state);
}

void ShortLived_Boehm(benchmark::State& state) {
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        PlainNode* last = nullptr;
        for (int i = 0; i < kPerFrame; ++i) {
            auto* n = new (GC_MALLOC(sizeof(PlainNode))) PlainNode();
            n->a = last;
            n->value = i;
            last = n;
        }
        benchmark::DoNotOptimize(last);
        timer.End();
    }
    timer.Report(state);
}

// ---- a long-lived graph of 100,000 objects with churn ------------------------------
// 1000 chains of 100 nodes held by one array; each node also points at a
// random node of the first chain. Churn replaces a random node by a new one
// in its chain and in the array, so the replaced node becomes garbage and the
// live graph keeps its size.

constexpr int kChain = 100;

Global<Array<Node*>> graph;

template <class N>
void Link(N** nodes, std::mt19937& random) {
    for (int i = 0; i < kGraph; ++i) {
        nodes[i]->a = i % kChain == kChain - 1 ? nullptr : nodes[i + 1];
        nodes[i]->b = nodes[random() % kChain];
    }
}

// Puts [n] in place of node [k]; returns the node it replaced.
template <class N, class Slots>
N* Replace(Slots& nodes, int k, N* n, std::mt19937& random) {
    N* old = nodes[k];
    n->a = old->a;
    n->b = nodes[random() % kChain];
    if (k % kChain != 0) nodes[k - 1]->a = n;
    nodes[k] = n;
    return old;
}

void Graph_Collector(benchmark::State& state) {
    std::mt19937 random(1);
    Array<Node*> nodes(kGraph);
    graph = nodes;
    std::vector<Node*> plain(kGraph);
    for (int i = 0; i < kGraph; ++i) nodes[i] = plain[i] = new Node();
    Link(plain.data(), random);
    gc_collect_all();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i) Replace(nodes, static_cast<int>(random() % kGraph), new Node(), random);
        timer.Step();
        timer.End();
    }
    timer.Report(state);
    graph = Array<Node*>();
    gc_collect_all();
}

void Graph_NewDelete(benchmark::State& state) {
    std::mt19937 random(1);
    std::vector<PlainNode*> nodes(kGraph);
    for (auto& n : nodes) n = new PlainNode();
    Link(nodes.data(), random);
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i)
            delete Replace(nodes, static_cast<int>(random() % kGraph), new PlainNode(), random);
        timer.End();
    }
    timer.Report(state);
    for (auto* n : nodes) delete n;
}

PlainNode** boehm_graph = nullptr;

PlainNode** BoehmGraph(std::mt19937& random) {
    auto** nodes = static_cast<PlainNode**>(GC_MALLOC(sizeof(PlainNode*) * kGraph));
    for (int i = 0; i < kGraph; ++i) nodes[i] = new (GC_MALLOC(sizeof(PlainNode))) PlainNode();
    Link(nodes, random);
    return nodes;
}

void Graph_Boehm(benchmark::State& state) {
    std::mt19937 random(1);
    boehm_graph = BoehmGraph(random);
    GC_gcollect();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i)
            Replace(boehm_graph, static_cast<int>(random() % kGraph), new (GC_MALLOC(sizeof(PlainNode))) PlainNode(),
                    random);
        timer.End();
    }
    timer.Report(state);
    boehm_graph = nullptr;
    GC_gcollect();
}

// A full collection of the 100,000-object graph (shut-down, tests).
void FullCollection_Collector(benchmark::State& state) {
    std::mt19937 random(1);
    Array<Node*> nodes(kGraph);
    graph = nodes;
    std::vector<Node*> plain(kGraph);
    for (int i = 0; i < kGraph; ++i) nodes[i] = plain[i] = new Node();
    Link(plain.data(), random);
    for (auto _ : state) gc_collect_all();
    state.SetItemsProcessed(state.iterations() * kGraph);
    graph = Array<Node*>();
    gc_collect_all();
}

void FullCollection_Boehm(benchmark::State& state) {
    std::mt19937 random(1);
    boehm_graph = BoehmGraph(random);
    for (auto _ : state) GC_gcollect();
    state.SetItemsProcessed(state.iterations() * kGraph);
    boehm_graph = nullptr;
    GC_gcollect();
}

// ---- strings -------------------------------------------------------------------

std::u16string Text(int n) {
    std::u16string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char16_t>(u'a' + i % 23));
    return s;
}

std::u16string Csv(int fields) {
    std::u16string s;
    for (int i = 0; i < fields; ++i) {
        if (i) s.push_back(u',');
        s += u"field";
        s.push_back(static_cast<char16_t>(u'0' + i % 10));
    }
    return s;
}

String Of(const std::u16string& s) { return String(s.data(), static_cast<Int>(s.size())); }

void Concat_String(benchmark::State& state) {
    String a = Of(Text(24)), b = Of(Text(40));
    for (auto _ : state) {
        String c = a + b;
        benchmark::DoNotOptimize(c.Data());
    }
}
void Concat_U16(benchmark::State& state) {
    std::u16string a = Text(24), b = Text(40);
    for (auto _ : state) {
        std::u16string c = a + b;
        benchmark::DoNotOptimize(c.data());
    }
}

void Find_String(benchmark::State& state) {
    String text = Of(Text(10000) + u"needle");
    String needle = Of(u"needle");
    for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}
void Find_U16(benchmark::State& state) {
    std::u16string text = Text(10000) + u"needle";
    std::u16string needle = u"needle";
    for (auto _ : state) benchmark::DoNotOptimize(text.find(needle));
}

void Split_String(benchmark::State& state) {
    String line = Of(Csv(100));
    String comma = Of(u",");
    for (auto _ : state) {
        Array<String> fields = line.Split(comma);
        benchmark::DoNotOptimize(fields.Data());
        gc_step();  // the array is garbage once the callback returns
    }
    gc_collect_all();
}
void Split_U16(benchmark::State& state) {
    std::u16string line = Csv(100);
    for (auto _ : state) {
        std::vector<std::u16string> fields;
        std::size_t at = 0;
        for (;;) {
            std::size_t comma = line.find(u',', at);
            fields.push_back(line.substr(at, comma == std::u16string::npos ? comma : comma - at));
            if (comma == std::u16string::npos) break;
            at = comma + 1;
        }
        benchmark::DoNotOptimize(fields.data());
    }
}

void Replace_String(benchmark::State& state) {
    String text = Of(Text(10000));
    String find = Of(u"ab"), repl = Of(u"xyz");
    for (auto _ : state) {
        String r = text.Replace(find, repl);
        benchmark::DoNotOptimize(r.Data());
    }
}
void Replace_U16(benchmark::State& state) {
    std::u16string text = Text(10000);
    std::u16string find = u"ab", repl = u"xyz";
    for (auto _ : state) {
        std::u16string r;
        r.reserve(text.size());
        std::size_t at = 0;
        for (std::size_t i = text.find(find); i != std::u16string::npos; i = text.find(find, at)) {
            r.append(text, at, i - at);
            r += repl;
            at = i + find.size();
        }
        r.append(text, at);
        benchmark::DoNotOptimize(r.data());
    }
}

}  // namespace

BENCHMARK(ShortLived_Collector);
BENCHMARK(ShortLived_NewDelete);
BENCHMARK(ShortLived_Boehm);
BENCHMARK(Graph_Collector);
BENCHMARK(Graph_NewDelete);
BENCHMARK(Graph_Boehm);
BENCHMARK(FullCollection_Collector)->Unit(benchmark::kMillisecond);
BENCHMARK(FullCollection_Boehm)->Unit(benchmark::kMillisecond);
BENCHMARK(Concat_String);
BENCHMARK(Concat_U16);
BENCHMARK(Find_String);
BENCHMARK(Find_U16);
BENCHMARK(Split_String);
BENCHMARK(Split_U16);
BENCHMARK(Replace_String);
BENCHMARK(Replace_U16);

int main(int argc, char** argv) {
    GC_INIT();
    gc_init();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
