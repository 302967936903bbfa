#include "common/tests/serial_form_check.h"
#include "random/random_data.h"
#include "support/alloc_watch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace j5_plus::random;
using j5_test::Bytes;
using j5_test::DataFile;
using Arr = j5_plus::common::CDataArrayFloatT<double>;
using Mtx = j5_plus::common::CDataArrayMtxFloatT<double>;
using MtxCplx = j5_plus::common::CDataArrayMtxCplxT<double>;

constexpr double kNoValue = Arr::kNoValue;

// Measured data on five lines (four analysis lines) of two monitor channels and two
// non-sweeping tones, with a distinct value in every array.
CRandomData FilledData()
{
    CRandomData data;
    data.SetCurLevel(-3.0);
    data.SetTolLooseAdj(1.5);
    double dVal = 1.0;
    for (Arr* p : {data.GetRefPsdPtr(), data.GetRespPsdPtr(), data.GetCtrlRatPtr(), data.GetLimitRatPtr(),
                   data.GetCtrlLevelPtr(), data.GetRespTranPtr(), data.GetDrivePsdPtr(),
                   data.GetDriveWavePtr(), data.GetMonitGxxPtr()}) {
        p->SetSize(5, dVal);
        dVal += 1.0;
    }
    j5_plus::com_def::CComDefDataTol tol;
    tol.SetAbortUpper(data.GetRefPsd());
    tol.SetAlarmUpper(data.GetRefPsd());
    data.SetDefDataTol(tol);
    EXPECT_TRUE(data.GetMonitGxyPtr()->Create(true, 1, 2, 5));
    EXPECT_TRUE(data.GetMonitGyyPtr()->Create(true, 2, 2, 5));
    EXPECT_TRUE(data.GetMonitPsdPtr()->Create(2, 1, 5));
    EXPECT_TRUE(data.GetMonitWavePtr()->Create(2, 1, 5));
    EXPECT_TRUE(data.GetMonitTransPtr()->Create(true, 2, 1, 5));
    data.GetMonitGyyPtr()->GetImag(1, 0)[2] = -0.5;
    data.GetMonitTransPtr()->GetReal(1, 0)[4] = 0.25;
    data.GetMonitPsdPtr()->GetElm(0, 0)[1] = 7.0;

    CRandomDataAmpProbability* pAmp = data.GetDataAmpProbabilityPtr();
    pAmp->SetMinSigma(-6.0);
    pAmp->SetMaxSigma(6.0);
    pAmp->SetIntervalSigma(0.2);
    pAmp->SetMinAmp(-3.0);
    pAmp->SetMaxAmp(3.0);
    pAmp->SetIntervalAmp(0.1);
    pAmp->GetGaussianSigmaPtr()->SetSize(61, 0.0);
    pAmp->GetDataDriveProbabilitySigmaPtr()->SetSize(61, 0.0);
    EXPECT_TRUE(pAmp->GetProbabilitySigmaMtxPtr()->Create(1, 1, 61));
    EXPECT_TRUE(pAmp->GetGaussianAmpMtxPtr()->Create(1, 1, 61));
    EXPECT_TRUE(pAmp->GetProbabilityAmpMtxPtr()->Create(1, 1, 61));

    CRandomDataSor* pSor = data.GetDataSorPtr();
    EXPECT_TRUE(pSor->GetSorRespPtr()->Create(1, 2, 1));
    EXPECT_TRUE(pSor->GetSorCtrlLevelPtr()->Create(1, 2, 1));
    EXPECT_TRUE(pSor->GetSorDrivePtr()->Create(1, 2, 1));
    EXPECT_TRUE(pSor->GetSorMonitPtr()->Create(2, 2, 1));
    pSor->GetSorCtrlLevelPtr()->GetElm(0, 1)[0] = 0.75;
    return data;
}

template <typename T>
Bytes Written(T obj)
{
    j5_plus::common::CSerialData out;
    EXPECT_TRUE(obj.Serialize(&out));
    return j5_test::Content(out);
}

TEST(RandomDataForm, DefaultRecordMatchesFixture)
{
    j5_test::ExpectSerialForm(CRandomData(), DataFile("data_default.hex"));
    EXPECT_EQ(Written(CRandomDataSor()).size(), 116u);  // its version and four empty matrices of 28
}

TEST(RandomDataForm, FilledDataRoundTripsAndEveryCutFrees)
{
    const CRandomData data = FilledData();
    j5_test::ExpectSerialForm(data, Written(data));
}

// A stream that claims 2^32 × 2^32 cross-spectra is refused before anything of that size is
// made, and leaves the record freed.
TEST(RandomDataForm, MatrixDimensionsAreCheckedAgainstTheBytesLeft)
{
    Bytes bytes = DataFile("data_default.hex");
    // MonitGyy starts at 176: version (4), complex flag (1), rows, columns, element count.
    const uint64_t ui64Huge = uint64_t(1) << 32;
    const uint64_t ui64One = 1;
    bytes[180] = 1;
    std::memcpy(&bytes[181], &ui64Huge, 8);
    std::memcpy(&bytes[189], &ui64Huge, 8);
    std::memcpy(&bytes[197], &ui64One, 8);
    j5_plus::common::CSerialData in = j5_test::Received(bytes);
    CRandomData data = FilledData();
    size_t nLargest = 0;
    {
        j5_test::CAllocWatch watch;
        EXPECT_FALSE(data.Serialize(&in));
        nLargest = watch.Largest();
    }
    EXPECT_LT(nLargest, 4096u);
    EXPECT_EQ(data, CRandomData());
}

TEST(RandomData, ClearKeepsSizesAndMarksWhatWasMeasured)
{
    CRandomData data = FilledData();
    data.Clear(false);
    EXPECT_EQ(data.GetCurLevel(), 0.0);
    EXPECT_EQ(data.GetTolLooseAdj(), 0.0);
    EXPECT_EQ(data.GetRefPsd(), FilledData().GetRefPsd());  // the reference stays
    EXPECT_EQ(data.GetDefDataTol(), FilledData().GetDefDataTol());
    ASSERT_EQ(data.GetRespPsd().size(), 5u);
    EXPECT_EQ(data.GetRespPsd()[2], kNoValue);
    EXPECT_EQ(data.GetMonitGxx()[4], kNoValue);
    EXPECT_EQ(data.GetMonitPsd().GetElm(0, 0)[1], kNoValue);
    // Cross-spectra are marked in both parts; transfer functions keep a zero imaginary part.
    EXPECT_EQ(data.GetMonitGyy().GetReal(1, 0)[2], kNoValue);
    EXPECT_EQ(data.GetMonitGyy().GetImag(1, 0)[2], kNoValue);
    EXPECT_EQ(data.GetMonitTrans().GetReal(1, 0)[4], kNoValue);
    EXPECT_EQ(data.GetMonitTrans().GetImag(1, 0)[4], 0.0);
    const CRandomDataAmpProbability& amp = data.GetDataAmpProbability();
    EXPECT_EQ(amp.GetMinSigma(), 0.0);
    ASSERT_EQ(amp.GetGaussianSigma().size(), 61u);
    EXPECT_EQ(amp.GetGaussianSigma()[30], kNoValue);
    EXPECT_EQ(amp.GetProbabilityAmp().GetElm(0, 0)[60], kNoValue);
    EXPECT_EQ(data.GetDataSor().GetSorCtrlLevel().GetElm(0, 1)[0], 0.0);
    EXPECT_EQ(data.GetDataSor().GetSorResp().GetElm(0, 1)[0], kNoValue);
    EXPECT_EQ(data.GetDataSor().GetToneNum(), 2u);
    EXPECT_EQ(data.GetDataSor().GetMonitChNum(), 2u);

    data.Clear(true);
    EXPECT_EQ(data.GetRefPsd()[0], kNoValue);
    EXPECT_EQ(data.GetDefDataTol(), j5_plus::com_def::CComDefDataTol());
    ASSERT_EQ(data.GetRefPsd().size(), 5u);

    data.Free();
    EXPECT_EQ(data, CRandomData());
    CRandomData src = FilledData();
    CRandomData moved(std::move(src));
    EXPECT_EQ(moved, FilledData());
    EXPECT_EQ(src, CRandomData());
}

TEST(RandomDataAmpProbability, GaussianDensitiesOnTheAxes)
{
    CRandomData data = FilledData();
    CRandomDataAmpProbability* pAmp = data.GetDataAmpProbabilityPtr();
    ASSERT_TRUE(pAmp->SetDataGaussianSigma(1.0));
    // The abscissa 0 of −6 … 6 in steps of 0.2 is index 30: 1/√(2π).
    EXPECT_NEAR(pAmp->GetGaussianSigma()[30], 0.3989422804014327, 1e-15);
    EXPECT_NEAR(pAmp->GetGaussianSigma()[35], std::exp(-0.5) / std::sqrt(2.0 * M_PI), 1e-12);
    ASSERT_TRUE(pAmp->SetDataGaussianSigma(0.0));
    for (double v : pAmp->GetGaussianSigma())
        EXPECT_EQ(v, 0.0);

    // Amplitude axis −3 … 3 in 0.1 scaled by 2: −6 … 6 in 0.2, index 30 again at 0.
    ASSERT_TRUE(pAmp->SetDataGaussianAmp(0, 2.0, 2.0));
    EXPECT_NEAR(pAmp->GetGaussianAmpPtr(0)->at(30), 0.3989422804014327 / 2.0, 1e-15);
    EXPECT_FALSE(pAmp->SetDataGaussianAmp(1, 2.0, 2.0));
    EXPECT_EQ(pAmp->GetGaussianAmpPtr(1), nullptr);
    EXPECT_EQ(pAmp->GetProbabilityAmpPtr(1), nullptr);
    EXPECT_NE(pAmp->GetProbabilitySigmaPtr(0), nullptr);
    EXPECT_EQ(pAmp->GetChNum(), 1u);

    pAmp->SetIntervalSigma(0.0);  // a step of 0 makes no axis
    EXPECT_FALSE(pAmp->SetDataGaussianSigma(1.0));
}

}  // namespace
