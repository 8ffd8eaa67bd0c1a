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

Global<Array<Node*>> graph;

void Graph_Collector(benchmark::State& state) {
    std::mt19937 random(1);
    Array<Node*> nodes(kGraph);
    graph = nodes;
    for (int i = 0; i < kGraph; ++i) nodes[i] = new Node();
    for (int i = 0; i < kGraph; ++i) {
        nodes[i]->a = nodes[random() % kGraph];
        nodes[i]->b = nodes[random() % kGraph];
    }
    gc_collect_all();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i) {
            Node* n = new Node();
            n->a = nodes[random() % kGraph];
            n->b = nodes[random() % kGraph];
            nodes[random() % kGraph] = n;
        }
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
    for (auto* n : nodes) {
        n->a = nodes[random() % kGraph];
        n->b = nodes[random() % kGraph];
    }
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i) {
            auto* n = new PlainNode();
            n->a = nodes[random() % kGraph];
            n->b = nodes[random() % kGraph];
            // The owner knows the replaced node is no longer wanted.
            PlainNode*& slot = nodes[random() % kGraph];
            delete slot;
            slot = n;
        }
        timer.End();
    }
    timer.Report(state);
    for (auto* n : nodes) delete n;
}

PlainNode** boehm_graph = nullptr;

void Graph_Boehm(benchmark::State& state) {
    std::mt19937 random(1);
    boehm_graph = static_cast<PlainNode**>(GC_MALLOC(sizeof(PlainNode*) * kGraph));
    for (int i = 0; i < kGraph; ++i) boehm_graph[i] = new (GC_MALLOC(sizeof(PlainNode))) PlainNode();
    for (int i = 0; i < kGraph; ++i) {
        boehm_graph[i]->a = boehm_graph[random() % kGraph];
        boehm_graph[i]->b = boehm_graph[random() % kGraph];
    }
    GC_gcollect();
    FrameTimer timer;
    for (auto _ : state) {
        timer.Begin();
        for (int i = 0; i < kPerFrame; ++i) {
            auto* n = new (GC_MALLOC(sizeof(PlainNode))) PlainNode();
            n->a = boehm_graph[random() % kGraph];
            n->b = boehm_graph[random() % kGraph];
            boehm_graph[random() % kGraph] = n;
        }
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
    for (int i = 0; i < kGraph; ++i) nodes[i] = new Node();
    for (int i = 0; i < kGraph; ++i) nodes[i]->a = nodes[random() % kGraph];
    for (auto _ : state) gc_collect_all();
    state.SetItemsProcessed(state.iterations() * kGraph);
    graph = Array<Node*>();
    gc_collect_all();
}

void FullCollection_Boehm(benchmark::State& state) {
    std::mt19937 random(1);
    boehm_graph = static_cast<PlainNode**>(GC_MALLOC(sizeof(PlainNode*) * kGraph));
    for (int i = 0; i < kGraph; ++i) boehm_graph[i] = new (GC_MALLOC(sizeof(PlainNode))) PlainNode();
    for (int i = 0; i < kGraph; ++i) boehm_graph[i]->a = boehm_graph[random() % kGraph];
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
