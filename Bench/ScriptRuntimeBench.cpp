// Invocation through the script runtime beside a direct virtual call: a typed method handle
// (resolved once, no boxing) and invocation by boxed arguments, plus typed field access.
#include <benchmark/benchmark.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Core/EngineCore.h"

namespace
{
// Compares ways of reaching the same small piece of work: a virtual call, a typed method handle, a
// boxed invoke, and typed and boxed access to a field. Every benchmark creates a fresh counter,
// looks up its handle or method before the loop, and repeats only the access inside it. The object
// is always a FastCounter seen as a Counter, so calls to Step have to dispatch to the override.
// The lookups depend on the names given in the registrations below.
class Counter : public scripting::ScriptObject
{
public:
    virtual int32_t Step(int32_t amount) { return total += amount; }
    int32_t total = 0;
};

// The override doubles the amount, so Step(1) adds 2 where the base version would add 1.
class FastCounter final : public Counter
{
public:
    int32_t Step(int32_t amount) override { return total += amount * 2; }
};
} // namespace

SCRIPT_REGISTER_CLASS(Counter, "Bench.dll", "Bench", "Counter")
{
    c.Field("total", &Counter::total);
    c.Method<&Counter::Step>("Step", scripting::kMethodPublic | scripting::kMethodVirtual);
}
// Only the base is registered here. The benchmarks look up Step and total on Counter and apply
// them to this derived object.
SCRIPT_REGISTER_CLASS(FastCounter, "Bench.dll", "Bench", "FastCounter")
{
    c.Base<Counter>();
}

namespace
{
scripting::Ref<Counter> MakeCounter()
{
    return scripting::Ref<Counter>(new FastCounter());
}

void DirectVirtualCall(benchmark::State& state)
{
    scripting::Ref<Counter> counter = MakeCounter();
    Counter* target = counter.Get();
    // Passing the pointer through DoNotOptimize hides the object's concrete type, so the compiler
    // cannot turn the virtual call into a direct one.
    benchmark::DoNotOptimize(target);
    for (auto _ : state)
        benchmark::DoNotOptimize(target->Step(1));
}
BENCHMARK(DirectVirtualCall);

void CachedTypedMethodHandle(benchmark::State& state)
{
    scripting::Ref<Counter> counter = MakeCounter();
    // The lookup takes the name and the argument count, and the signature given to GetTyped must
    // match Step: one int32_t in, one int32_t out.
    auto step = scripting::ClassOf<Counter>()->FindMethod("Step", 1)->GetTyped<int32_t(int32_t)>();
    scripting::ScriptObject* target = counter.Get();
    benchmark::DoNotOptimize(target);
    for (auto _ : state)
        benchmark::DoNotOptimize(step(target, 1));
}
BENCHMARK(CachedTypedMethodHandle);

void CachedMethodBoxedInvoke(benchmark::State& state)
{
    scripting::Ref<Counter> counter = MakeCounter();
    const scripting::ScriptMethod* step = scripting::ClassOf<Counter>()->FindMethod("Step", 1);
    // The argument is boxed once before the loop, so the timing covers the invoke and the boxed
    // result but not the boxing of the input.
    scripting::Value argument(int32_t(1));
    for (auto _ : state)
    {
        scripting::Value result = step->Invoke(counter.Get(), &argument, 1);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(CachedMethodBoxedInvoke);

void TypedFieldHandle(benchmark::State& state)
{
    scripting::Ref<Counter> counter = MakeCounter();
    auto total = scripting::ClassOf<Counter>()->GetField("total")->Handle<int32_t>();
    scripting::ScriptObject* target = counter.Get();
    benchmark::DoNotOptimize(target);
    // The handle yields a reference to the field, so this increments total in place by 1 without
    // going through Step.
    for (auto _ : state)
        benchmark::DoNotOptimize(++total(target));
}
BENCHMARK(TypedFieldHandle);

void FieldGetBoxed(benchmark::State& state)
{
    scripting::Ref<Counter> counter = MakeCounter();
    const scripting::ScriptField* total = scripting::ClassOf<Counter>()->GetField("total");
    for (auto _ : state)
    {
        // The value is read into a new boxed Value on each pass, while the field lookup stays
        // outside the loop.
        scripting::Value value = total->GetValue(static_cast<scripting::InstancePointer>(counter.Get()));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(FieldGetBoxed);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
