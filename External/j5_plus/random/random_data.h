#pragma once

#include "com_def/com_def_data_tol.h"
#include "common/data_array/data_array_float_t_private.h"
#include "common/data_array/data_array_mtx_float_t_private.h"
#include "common/data_cplx/data_array_mtx_cplx_t_private.h"

#include <cstdint>

namespace j5_plus::common {
class CSerialData;
}

namespace j5_plus::random {

class CRandomDef;

// The amplitude probability density of the analysed channels and of the drive, each against
// the Gaussian density, on a sigma-scaled axis and on an amplitude axis of 61 points from −6
// to +6 (sigma, or times the reference rms). Points not yet measured hold the no-value mark.
class CRandomDataAmpProbability {
public:
    using CDataArray = common::CDataArrayFloatT<double>;
    using CDataMtx = common::CDataArrayMtxFloatT<double>;

    CRandomDataAmpProbability() = default;
    CRandomDataAmpProbability(const CRandomDataAmpProbability&) = default;
    // The source is left freed.
    CRandomDataAmpProbability(CRandomDataAmpProbability&& src) noexcept;
    CRandomDataAmpProbability& operator=(const CRandomDataAmpProbability&) = default;
    CRandomDataAmpProbability& operator=(CRandomDataAmpProbability&& src) noexcept;
    virtual ~CRandomDataAmpProbability();

    bool operator==(const CRandomDataAmpProbability& other) const;
    bool operator!=(const CRandomDataAmpProbability& other) const { return !(*this == other); }

    // Sizes kept: the axis values 0 and every point the no-value mark.
    void Clear();
    // Axis values 0, every array and matrix empty.
    void Free();
    // Sizes the record for a definition: the axes and 61 zeros per array and analysed channel.
    // False (arrays empty) without the base, excitation, reference or probability-density
    // parts, without analysed channels or for a reference rms of 0.
    bool CreateData(const CRandomDef& def);

    // The Gaussian density of deviation `dSigma` over `GaussianSigma` at its present length.
    // False (nothing changed) for a step of 0 or less.
    bool SetDataGaussianSigma(double dSigma);
    // The Gaussian density of deviation `dSigma` on the amplitude axis times `dScale`, into the
    // cell of row `ui64Row` of `GaussianAmp`. False for a row outside the matrix or a step of 0
    // or less.
    bool SetDataGaussianAmp(uint64_t ui64Row, double dScale, double dSigma);

    double GetMinSigma() const { return m_dMinSigma; }
    void SetMinSigma(double d) { m_dMinSigma = d; }
    double GetMaxSigma() const { return m_dMaxSigma; }
    void SetMaxSigma(double d) { m_dMaxSigma = d; }
    double GetIntervalSigma() const { return m_dIntervalSigma; }
    void SetIntervalSigma(double d) { m_dIntervalSigma = d; }
    double GetMinAmp() const { return m_dMinAmp; }
    void SetMinAmp(double d) { m_dMinAmp = d; }
    double GetMaxAmp() const { return m_dMaxAmp; }
    void SetMaxAmp(double d) { m_dMaxAmp = d; }
    double GetIntervalAmp() const { return m_dIntervalAmp; }
    void SetIntervalAmp(double d) { m_dIntervalAmp = d; }

    const CDataArray& GetGaussianSigma() const { return m_aGaussianSigma; }
    void SetGaussianSigma(const CDataArray& a) { m_aGaussianSigma = a; }
    CDataArray* GetGaussianSigmaPtr() { return &m_aGaussianSigma; }
    const CDataArray* GetGaussianSigmaPtr() const { return &m_aGaussianSigma; }
    const CDataMtx& GetProbabilitySigma() const { return m_mtxProbabilitySigma; }
    void SetProbabilitySigma(const CDataMtx& m) { m_mtxProbabilitySigma = m; }
    CDataMtx* GetProbabilitySigmaMtxPtr() { return &m_mtxProbabilitySigma; }
    const CDataMtx* GetProbabilitySigmaMtxPtr() const { return &m_mtxProbabilitySigma; }
    const CDataMtx& GetGaussianAmp() const { return m_mtxGaussianAmp; }
    void SetGaussianAmp(const CDataMtx& m) { m_mtxGaussianAmp = m; }
    CDataMtx* GetGaussianAmpMtxPtr() { return &m_mtxGaussianAmp; }
    const CDataMtx* GetGaussianAmpMtxPtr() const { return &m_mtxGaussianAmp; }
    const CDataMtx& GetProbabilityAmp() const { return m_mtxProbabilityAmp; }
    void SetProbabilityAmp(const CDataMtx& m) { m_mtxProbabilityAmp = m; }
    CDataMtx* GetProbabilityAmpMtxPtr() { return &m_mtxProbabilityAmp; }
    const CDataMtx* GetProbabilityAmpMtxPtr() const { return &m_mtxProbabilityAmp; }
    const CDataArray& GetDriveProbabilitySigma() const { return m_aDriveProbabilitySigma; }
    void SetDriveProbabilitySigma(const CDataArray& a) { m_aDriveProbabilitySigma = a; }
    CDataArray* GetDataDriveProbabilitySigmaPtr() { return &m_aDriveProbabilitySigma; }
    const CDataArray* GetDataDriveProbabilitySigmaPtr() const { return &m_aDriveProbabilitySigma; }

    // The cell of one analysed channel (row) in column 0; null for a row outside the matrix.
    CDataArray* GetGaussianAmpPtr(uint64_t ui64Row);
    CDataArray* GetProbabilityAmpPtr(uint64_t ui64Row);
    CDataArray* GetProbabilitySigmaPtr(uint64_t ui64Row);
    // The number of analysed channels (rows of `ProbabilitySigma`).
    uint64_t GetChNum() const { return m_mtxProbabilitySigma.GetRow(); }

    // Version 1, the six axis values, the two arrays and three matrices in their own forms.
    // Reading frees first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    void LclZeroAxes();

    double m_dMinSigma = 0.0;
    double m_dMaxSigma = 0.0;
    double m_dIntervalSigma = 0.0;
    double m_dMinAmp = 0.0;
    double m_dMaxAmp = 0.0;
    double m_dIntervalAmp = 0.0;
    CDataArray m_aGaussianSigma;
    CDataMtx m_mtxProbabilitySigma;
    CDataMtx m_mtxGaussianAmp;
    CDataMtx m_mtxProbabilityAmp;
    CDataArray m_aDriveProbabilitySigma;
};

// Per sine tone of a sine-on-random test: response, control level and drive (one row, one
// column per tone) and each monitor channel's level (a row per channel). A cell holds a value
// per analysis line for sweeping tones and one value for tones that do not sweep.
class CRandomDataSor {
public:
    using CDataMtx = common::CDataArrayMtxFloatT<double>;

    CRandomDataSor() = default;
    CRandomDataSor(const CRandomDataSor&) = default;
    // The source is left freed.
    CRandomDataSor(CRandomDataSor&& src) noexcept;
    CRandomDataSor& operator=(const CRandomDataSor&) = default;
    CRandomDataSor& operator=(CRandomDataSor&& src) noexcept;
    virtual ~CRandomDataSor();

    bool operator==(const CRandomDataSor& other) const;
    bool operator!=(const CRandomDataSor& other) const { return !(*this == other); }

    // Sizes kept: response, drive and monitor values the no-value mark, control levels 0.
    void Clear();
    // Every matrix empty.
    void Free();
    // Sizes the record for a sine-on-random definition with its derived data. False (matrices
    // empty) for another test kind, a missing part, no used channel or no tone.
    bool CreateData(const CRandomDef& def);

    const CDataMtx& GetSorResp() const { return m_mtxSorResp; }
    void SetSorResp(const CDataMtx& m) { m_mtxSorResp = m; }
    CDataMtx* GetSorRespPtr() { return &m_mtxSorResp; }
    const CDataMtx* GetSorRespPtr() const { return &m_mtxSorResp; }
    const CDataMtx& GetSorCtrlLevel() const { return m_mtxSorCtrlLevel; }
    void SetSorCtrlLevel(const CDataMtx& m) { m_mtxSorCtrlLevel = m; }
    CDataMtx* GetSorCtrlLevelPtr() { return &m_mtxSorCtrlLevel; }
    const CDataMtx* GetSorCtrlLevelPtr() const { return &m_mtxSorCtrlLevel; }
    const CDataMtx& GetSorDrive() const { return m_mtxSorDrive; }
    void SetSorDrive(const CDataMtx& m) { m_mtxSorDrive = m; }
    CDataMtx* GetSorDrivePtr() { return &m_mtxSorDrive; }
    const CDataMtx* GetSorDrivePtr() const { return &m_mtxSorDrive; }
    const CDataMtx& GetSorMonit() const { return m_mtxSorMonit; }
    void SetSorMonit(const CDataMtx& m) { m_mtxSorMonit = m; }
    CDataMtx* GetSorMonitPtr() { return &m_mtxSorMonit; }
    const CDataMtx* GetSorMonitPtr() const { return &m_mtxSorMonit; }

    uint64_t GetToneNum() const { return m_mtxSorResp.GetCol(); }
    uint64_t GetMonitChNum() const { return m_mtxSorMonit.GetRow(); }

    // Version 1 and the four matrices in their own forms (116 bytes when empty). Reading frees
    // first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    CDataMtx m_mtxSorResp;
    CDataMtx m_mtxSorCtrlLevel;
    CDataMtx m_mtxSorDrive;
    CDataMtx m_mtxSorMonit;
};

// The measured data of a random test on the analysis lines 0 … n: level, reference with its
// tolerance, control and drive spectra, monitor spectra and transfer functions, the amplitude
// probability and the sine-on-random part. `CreateData` sizes it from a definition and marks
// every value as not yet measured; the engine fills it in place through the pointer getters on
// its control thread and hands out copies under its lock.
class CRandomData {
public:
    using CDataArray = common::CDataArrayFloatT<double>;
    using CDataMtx = common::CDataArrayMtxFloatT<double>;
    using CDataMtxCplx = common::CDataArrayMtxCplxT<double>;

    CRandomData() = default;
    CRandomData(const CRandomData&) = default;
    // The source is left freed.
    CRandomData(CRandomData&& src) noexcept;
    CRandomData& operator=(const CRandomData&) = default;
    CRandomData& operator=(CRandomData&& src) noexcept;
    virtual ~CRandomData();

    bool operator==(const CRandomData& other) const;
    bool operator!=(const CRandomData& other) const { return !(*this == other); }

    // Sizes kept: level and adjustment 0, every measured value the no-value mark (imaginary
    // parts of the transfer functions 0, of the cross-spectra the mark too), the parts reset by
    // their own `Clear()`. With `bClearRef` the reference is marked and its tolerance cleared too.
    void Clear(bool bClearRef);
    // Every value 0, every array and matrix empty, the tolerance and both parts freed.
    void Free();
    // Sizes the record for a definition: n + 1 lines for n analysis lines, `MonitGxy` 1 × ch,
    // `MonitGyy` ch × ch, the other monitor matrices ch × 1 for ch used channels, the reference
    // and its tolerance from the definition, the parts when the definition has them. False
    // when a needed part is missing, n or ch is 0, or the reference or a part cannot be made;
    // the record is then partly built (the next `CreateData` starts from `Free()`).
    bool CreateData(const CRandomDef& def);

    double GetCurLevel() const { return m_dCurLevel; }
    void SetCurLevel(double d) { m_dCurLevel = d; }
    double GetTolLooseAdj() const { return m_dTolLooseAdj; }
    void SetTolLooseAdj(double d) { m_dTolLooseAdj = d; }

    const CDataArray& GetRefPsd() const { return m_aRefPsd; }
    void SetRefPsd(const CDataArray& a) { m_aRefPsd = a; }
    CDataArray* GetRefPsdPtr() { return &m_aRefPsd; }
    const CDataArray* GetRefPsdPtr() const { return &m_aRefPsd; }
    const com_def::CComDefDataTol& GetDefDataTol() const { return m_defDataTol; }
    void SetDefDataTol(const com_def::CComDefDataTol& tol) { m_defDataTol = tol; }
    com_def::CComDefDataTol* GetDefDataTolPtr() { return &m_defDataTol; }
    const com_def::CComDefDataTol* GetDefDataTolPtr() const { return &m_defDataTol; }
    const CDataArray& GetRespPsd() const { return m_aRespPsd; }
    void SetRespPsd(const CDataArray& a) { m_aRespPsd = a; }
    CDataArray* GetRespPsdPtr() { return &m_aRespPsd; }
    const CDataArray* GetRespPsdPtr() const { return &m_aRespPsd; }
    const CDataArray& GetCtrlRat() const { return m_aCtrlRat; }
    void SetCtrlRat(const CDataArray& a) { m_aCtrlRat = a; }
    CDataArray* GetCtrlRatPtr() { return &m_aCtrlRat; }
    const CDataArray* GetCtrlRatPtr() const { return &m_aCtrlRat; }
    const CDataArray& GetLimitRat() const { return m_aLimitRat; }
    void SetLimitRat(const CDataArray& a) { m_aLimitRat = a; }
    CDataArray* GetLimitRatPtr() { return &m_aLimitRat; }
    const CDataArray* GetLimitRatPtr() const { return &m_aLimitRat; }
    const CDataArray& GetCtrlLevel() const { return m_aCtrlLevel; }
    void SetCtrlLevel(const CDataArray& a) { m_aCtrlLevel = a; }
    CDataArray* GetCtrlLevelPtr() { return &m_aCtrlLevel; }
    const CDataArray* GetCtrlLevelPtr() const { return &m_aCtrlLevel; }
    const CDataArray& GetRespTran() const { return m_aRespTran; }
    void SetRespTran(const CDataArray& a) { m_aRespTran = a; }
    CDataArray* GetRespTranPtr() { return &m_aRespTran; }
    const CDataArray* GetRespTranPtr() const { return &m_aRespTran; }
    const CDataArray& GetDrivePsd() const { return m_aDrivePsd; }
    void SetDrivePsd(const CDataArray& a) { m_aDrivePsd = a; }
    CDataArray* GetDrivePsdPtr() { return &m_aDrivePsd; }
    const CDataArray* GetDrivePsdPtr() const { return &m_aDrivePsd; }
    const CDataArray& GetDriveWave() const { return m_aDriveWave; }
    void SetDriveWave(const CDataArray& a) { m_aDriveWave = a; }
    CDataArray* GetDriveWavePtr() { return &m_aDriveWave; }
    const CDataArray* GetDriveWavePtr() const { return &m_aDriveWave; }
    const CDataArray& GetMonitGxx() const { return m_aMonitGxx; }
    void SetMonitGxx(const CDataArray& a) { m_aMonitGxx = a; }
    CDataArray* GetMonitGxxPtr() { return &m_aMonitGxx; }
    const CDataArray* GetMonitGxxPtr() const { return &m_aMonitGxx; }
    const CDataMtxCplx& GetMonitGxy() const { return m_mtxMonitGxy; }
    void SetMonitGxy(const CDataMtxCplx& m) { m_mtxMonitGxy = m; }
    CDataMtxCplx* GetMonitGxyPtr() { return &m_mtxMonitGxy; }
    const CDataMtxCplx* GetMonitGxyPtr() const { return &m_mtxMonitGxy; }
    // Channels² cells of complex lines: the largest member by far, carried in the byte form
    // although the engine does not fill it.
    const CDataMtxCplx& GetMonitGyy() const { return m_mtxMonitGyy; }
    void SetMonitGyy(const CDataMtxCplx& m) { m_mtxMonitGyy = m; }
    CDataMtxCplx* GetMonitGyyPtr() { return &m_mtxMonitGyy; }
    const CDataMtxCplx* GetMonitGyyPtr() const { return &m_mtxMonitGyy; }
    const CDataMtx& GetMonitPsd() const { return m_mtxMonitPsd; }
    void SetMonitPsd(const CDataMtx& m) { m_mtxMonitPsd = m; }
    CDataMtx* GetMonitPsdPtr() { return &m_mtxMonitPsd; }
    const CDataMtx* GetMonitPsdPtr() const { return &m_mtxMonitPsd; }
    const CDataMtx& GetMonitWave() const { return m_mtxMonitWave; }
    void SetMonitWave(const CDataMtx& m) { m_mtxMonitWave = m; }
    CDataMtx* GetMonitWavePtr() { return &m_mtxMonitWave; }
    const CDataMtx* GetMonitWavePtr() const { return &m_mtxMonitWave; }
    const CDataMtxCplx& GetMonitTrans() const { return m_mtxMonitTrans; }
    void SetMonitTrans(const CDataMtxCplx& m) { m_mtxMonitTrans = m; }
    CDataMtxCplx* GetMonitTransPtr() { return &m_mtxMonitTrans; }
    const CDataMtxCplx* GetMonitTransPtr() const { return &m_mtxMonitTrans; }
    const CRandomDataAmpProbability& GetDataAmpProbability() const { return m_dataAmpProbability; }
    void SetDataAmpProbability(const CRandomDataAmpProbability& data) { m_dataAmpProbability = data; }
    CRandomDataAmpProbability* GetDataAmpProbabilityPtr() { return &m_dataAmpProbability; }
    const CRandomDataAmpProbability* GetDataAmpProbabilityPtr() const { return &m_dataAmpProbability; }
    const CRandomDataSor& GetDataSor() const { return m_dataSor; }
    void SetDataSor(const CRandomDataSor& data) { m_dataSor = data; }
    CRandomDataSor* GetDataSorPtr() { return &m_dataSor; }
    const CRandomDataSor* GetDataSorPtr() const { return &m_dataSor; }

    // Version 1, the level and adjustment, then every array, the tolerance, every matrix and
    // both parts in their own forms, no presence flags (566 bytes when empty). Matrices read
    // from a stream are sized only after their dimensions are checked against the bytes left.
    // Reading frees first and again on failure. False for a null buffer.
    [[nodiscard]] bool Serialize(common::CSerialData* pSerial);

private:
    double m_dCurLevel = 0.0;
    double m_dTolLooseAdj = 0.0;
    CDataArray m_aRefPsd;
    com_def::CComDefDataTol m_defDataTol;
    CDataArray m_aRespPsd;
    CDataArray m_aCtrlRat;
    CDataArray m_aLimitRat;
    CDataArray m_aCtrlLevel;
    CDataArray m_aRespTran;
    CDataArray m_aDrivePsd;
    CDataArray m_aDriveWave;
    CDataArray m_aMonitGxx;
    CDataMtxCplx m_mtxMonitGxy;
    CDataMtxCplx m_mtxMonitGyy;
    CDataMtx m_mtxMonitPsd;
    CDataMtx m_mtxMonitWave;
    CDataMtxCplx m_mtxMonitTrans;
    CRandomDataAmpProbability m_dataAmpProbability;
    CRandomDataSor m_dataSor;
};

}  // namespace j5_plus::random
