// Writing and reading the random test's measured data and run-time status as the server does
// for every status poll, at 16 channels and 25,600 analysis lines, against a memcpy of the same
// bytes; and what the channels² cross-spectra `MonitGyy` cost of that (copied and written on
// their own). Rates are bytes of the written form per second.
//
//   bench_random_records --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//   compare.py filters <json> BM_Data_Memcpy BM_Data_Serialize

#include "common/serial_data.h"
#include "random/random_data.h"
#include "random/random_ope_stat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using j5_plus::common::CSerialData;
using j5_plus::random::CRandomData;
using j5_plus::random::CRandomOpeStat;
using j5_plus::random::CRandomOpeStatInpCh;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using MtxCplx = j5_plus::common::CDataArrayMtxCplxT<double>;

constexpr uint64_t kChannels = 16;
constexpr uint64_t kLines = 25600;
constexpr uint64_t kValues = kLines + 1;  // lines 0 … n

void FillRandom(Arr& a, std::mt19937_64& gen)
{
    std::uniform_real_distribution<double> d(0.0, 1.0);
    for (double& v : a)
        v = d(gen);
}

void FillRandom(MtxCplx& m, std::mt19937_64& gen)
{
    for (uint64_t r = 0; r < m.GetRow(); ++r)
        for (uint64_t c = 0; c < m.GetCol(); ++c) {
            FillRandom(m.GetReal(r, c), gen);
            FillRandom(m.GetImag(r, c), gen);
        }
}

// Measured data sized as a definition of 16 used channels and 25,600 lines makes it, every
// value measured.
const CRandomData& BigData()
{
    static const CRandomData s_data = [] {
        std::mt19937_64 gen(7);
        CRandomData data;
        for (Arr* p : {data.GetRefPsdPtr(), data.GetRespPsdPtr(), data.GetCtrlRatPtr(), data.GetLimitRatPtr(),
                       data.GetCtrlLevelPtr(), data.GetRespTranPtr(), data.GetDrivePsdPtr(),
                       data.GetDriveWavePtr(), data.GetMonitGxxPtr()}) {
            p->SetSize(kValues, 0.0);
            FillRandom(*p, gen);
        }
        j5_plus::com_def::CComDefDataTol tol;
        tol.SetAbortUpper(data.GetRefPsd());
        tol.SetAbortLower(data.GetRefPsd());
        data.SetDefDataTol(tol);
        (void)data.GetMonitGxyPtr()->Create(true, 1, kChannels, kValues);
        (void)data.GetMonitGyyPtr()->Create(true, kChannels, kChannels, kValues);
        (void)data.GetMonitTransPtr()->Create(true, kChannels, 1, kValues);
        (void)data.GetMonitPsdPtr()->Create(kChannels, 1, kValues);
        (void)data.GetMonitWavePtr()->Create(kChannels, 1, kValues);
        FillRandom(*data.GetMonitGxyPtr(), gen);
        FillRandom(*data.GetMonitGyyPtr(), gen);
        FillRandom(*data.GetMonitTransPtr(), gen);
        for (uint64_t r = 0; r < kChannels; ++r) {
            FillRandom(data.GetMonitPsdPtr()->GetElm(r, 0), gen);
            FillRandom(data.GetMonitWavePtr()->GetElm(r, 0), gen);
        }
        return data;
    }();
    return s_data;
}

// A status of 16 channels with two extended tolerance bands each.
const CRandomOpeStat& BigStatus()
{
    static const CRandomOpeStat s_stat = [] {
        CRandomOpeStat stat;
        for (uint32_t k = 0; k < kChannels; ++k) {
            CRandomOpeStatInpCh ch;
            ch.SetChIndex(k);
            ch.SetRms(1.0 + k);
            ch.Add(j5_plus::com_random::CComRandomOpeStatTol());
            ch.Add(j5_plus::com_random::CComRandomOpeStatTol());
            stat.Add(ch);
        }
        stat.GetOpeStatRespPtr()->Add(j5_plus::com_random::CComRandomOpeStatTol());
        return stat;
    }();
    return s_stat;
}

template <typename T>
std::vector<uint8_t> WrittenForm(const T& obj)
{
    T copy(obj);
    CSerialData out;
    (void)copy.Serialize(&out);
    return std::vector<uint8_t>(out.GetDataPtr(), out.GetDataPtr() + out.GetDataSize());
}

// A reading buffer filled as the TCP layer fills one.
void Receive(CSerialData* pIn, const std::vector<uint8_t>& bytes)
{
    pIn->Clear();
    std::memcpy(pIn->GetWritablePtr(bytes.size()), bytes.data(), bytes.size());
    (void)pIn->CommitWriteSize(0);
    (void)pIn->Finalize();
}

template <typename T>
void RunSerialize(benchmark::State& st, const T& obj)
{
    T rec(obj);
    const uint64_t ui64Bytes = WrittenForm(obj).size();
    for (auto _ : st) {
        CSerialData out;
        benchmark::DoNotOptimize(rec.Serialize(&out));
        benchmark::DoNotOptimize(out.GetDataPtr());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * ui64Bytes));
    st.counters["bytes"] = static_cast<double>(ui64Bytes);
}

template <typename T>
void RunDeserialize(benchmark::State& st, const T& obj)
{
    const std::vector<uint8_t> bytes = WrittenForm(obj);
    CSerialData in;
    T rec;
    for (auto _ : st) {
        st.PauseTiming();
        Receive(&in, bytes);
        st.ResumeTiming();
        benchmark::DoNotOptimize(rec.Serialize(&in));
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * bytes.size()));
}

// The reference: the same number of bytes copied into storage that is already there.
void RunMemcpy(benchmark::State& st, uint64_t ui64Bytes)
{
    const std::vector<uint8_t> src(ui64Bytes, 0x5A);
    std::vector<uint8_t> dst(ui64Bytes, 0);
    for (auto _ : st) {
        std::memcpy(dst.data(), src.data(), ui64Bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * ui64Bytes));
}

void BM_Data_Memcpy(benchmark::State& st)
{
    RunMemcpy(st, WrittenForm(BigData()).size());
}

void BM_Data_Serialize(benchmark::State& st)
{
    RunSerialize(st, BigData());
}

// Written into a buffer whose capacity is set to the whole form first, so that it never grows.
void BM_Data_SerializePresized(benchmark::State& st)
{
    CRandomData rec(BigData());
    const uint64_t ui64Bytes = WrittenForm(rec).size();
    for (auto _ : st) {
        CSerialData out;
        (void)out.SetCapacity(ui64Bytes);
        benchmark::DoNotOptimize(rec.Serialize(&out));
        benchmark::DoNotOptimize(out.GetDataPtr());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * ui64Bytes));
}

void BM_Data_Deserialize(benchmark::State& st)
{
    RunDeserialize(st, BigData());
}

// Copying the record as the engine's getter hands it to the server.
void BM_Data_Copy(benchmark::State& st)
{
    const CRandomData& data = BigData();
    const uint64_t ui64Bytes = WrittenForm(data).size();
    for (auto _ : st) {
        CRandomData copy(data);
        benchmark::DoNotOptimize(&copy);
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * ui64Bytes));
}

void BM_Status_Memcpy(benchmark::State& st)
{
    RunMemcpy(st, WrittenForm(BigStatus()).size());
}

void BM_Status_Serialize(benchmark::State& st)
{
    RunSerialize(st, BigStatus());
}

void BM_Status_Deserialize(benchmark::State& st)
{
    RunDeserialize(st, BigStatus());
}

// The cross-spectra between the monitor channels alone: their share of the written data
// (counter "share") and what copying and writing them cost.
uint64_t MonitGyyBytes()
{
    MtxCplx gyy = BigData().GetMonitGyy();
    CSerialData out;
    (void)gyy.Serialize(&out);
    return out.GetDataSize();
}

void BM_MonitGyy_Memcpy(benchmark::State& st)
{
    RunMemcpy(st, MonitGyyBytes());
}

void BM_MonitGyy_Copy(benchmark::State& st)
{
    const MtxCplx& gyy = BigData().GetMonitGyy();
    const uint64_t ui64Bytes = MonitGyyBytes();
    for (auto _ : st) {
        MtxCplx copy(gyy);
        benchmark::DoNotOptimize(&copy);
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * ui64Bytes));
    st.counters["share"] =
        static_cast<double>(ui64Bytes) / static_cast<double>(WrittenForm(BigData()).size());
}

void BM_MonitGyy_Serialize(benchmark::State& st)
{
    MtxCplx gyy = BigData().GetMonitGyy();
    const uint64_t ui64Bytes = MonitGyyBytes();
    for (auto _ : st) {
        CSerialData out;
        benchmark::DoNotOptimize(gyy.Serialize(&out));
        benchmark::DoNotOptimize(out.GetDataPtr());
        benchmark::ClobberMemory();
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * ui64Bytes));
}

BENCHMARK(BM_Data_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Data_Serialize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Data_SerializePresized)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Data_Deserialize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Data_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Status_Memcpy);
BENCHMARK(BM_Status_Serialize);
BENCHMARK(BM_Status_Deserialize);
BENCHMARK(BM_MonitGyy_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonitGyy_Copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MonitGyy_Serialize)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
