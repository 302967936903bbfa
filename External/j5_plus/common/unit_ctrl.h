#pragma once

#include <cstdint>

namespace j5_plus::common {

class CSerialData;
template <typename T>
class CDataArrayFloatT;
template <typename T>
class CDataArrayMtxFloatT;

// The physical unit of a controller-side value: up to four unit codes, each with a rule
// (plain, squared, dividing), and a suffix for peak-to-peak amplitudes. The controller
// computes in each quantity's standard unit; `ConvDtoI` turns a standard value into the unit
// a test definition asks for and `ConvItoD` turns it back. Codes and factors only: names and
// texts live on the PC side. A plain value; any thread may use its own copy.
class CUnitCtrl {
public:
    // Upper 16 bits the dimension (quantity), lower 16 bits the unit within it; 1 is no unit.
    enum UNIT_CODE : int32_t {
        UNIT_CODE_NONE = 1,
    };

    // The upper half of a unit code.
    enum DIM_CODE : int32_t {
        DIM_CODE_NONE = 0,
        DIM_CODE_ACC = 0x10000,
        DIM_CODE_VEL = 0x20000,
        DIM_CODE_DISP = 0x30000,
        DIM_CODE_FORCE = 0x40000,
        DIM_CODE_TIME = 0x90000,
        DIM_CODE_FREQ = 0xA0000,
        DIM_CODE_TEMP = 0xD0000,
    };

    // Per component: 1 plain; any other value is read as bits (2 squared, 4 dividing).
    enum UNIT_CALC : int32_t {
        UNIT_CALC_NORMAL = 1,
        UNIT_CALC_SQUARE = 2,
        UNIT_CALC_DIVIDE = 4,
    };

    // 2: amplitudes are peak-to-peak (doubled when shown, halved when read back).
    enum UNIT_SUFFIX : int32_t {
        UNIT_SUFFIX_NONE = 0,
        UNIT_SUFFIX_PEAK_TO_PEAK = 2,
    };

    // The point without data, which every conversion passes on unchanged.
    static constexpr double sm_dNoValue = -1.7976931348623157e308;

    CUnitCtrl() = default;
    // That dimension's standard unit (no unit for a dimension without units).
    explicit CUnitCtrl(DIM_CODE eDim);
    // a, or a divided by b when `bDivide`; unknown codes become 1.
    CUnitCtrl(UNIT_CODE eUnitA, UNIT_CODE eUnitB, bool bDivide);
    // The nine fields exactly as given.
    CUnitCtrl(UNIT_CODE eUnit1, UNIT_CALC eCalc1, UNIT_CODE eUnit2, UNIT_CALC eCalc2, UNIT_CODE eUnit3,
              UNIT_CALC eCalc3, UNIT_CODE eUnit4, UNIT_CALC eCalc4, UNIT_SUFFIX eSuffix);
    // The first component of x over (or times, without `bDivide`) the first component of y,
    // e.g. a spectral density from an amplitude unit and a frequency unit.
    CUnitCtrl(const CUnitCtrl& unitX, const CUnitCtrl& unitY, bool bDivide);
    CUnitCtrl(const CUnitCtrl& src);
    CUnitCtrl(CUnitCtrl&& src) noexcept;  // the source is left at the defaults
    CUnitCtrl& operator=(const CUnitCtrl& src);
    CUnitCtrl& operator=(CUnitCtrl&& src) noexcept;
    virtual ~CUnitCtrl();

    // Same quantity, rules and suffix; the scale within a quantity does not count (m/s² and
    // standard gravity are equal). Components 3 and 4 count only where both units have them.
    bool operator==(const CUnitCtrl& other) const;
    bool operator!=(const CUnitCtrl& other) const { return !(*this == other); }
    // A single unit of that dimension.
    bool operator==(DIM_CODE eDim) const;
    bool operator!=(DIM_CODE eDim) const { return !(*this == eDim); }

    void Clear();

    // Unknown unit codes become 1; a rule without any of the bits 1, 2, 4 becomes 1.
    void SetInfo(UNIT_CODE eUnit1, UNIT_CALC eCalc1, UNIT_CODE eUnit2, UNIT_CALC eCalc2, UNIT_CODE eUnit3,
                 UNIT_CALC eCalc3, UNIT_CODE eUnit4, UNIT_CALC eCalc4, UNIT_SUFFIX eSuffix);
    // Null pointers are skipped.
    void GetInfo(UNIT_CODE* peUnit1, UNIT_CALC* peCalc1, UNIT_CODE* peUnit2, UNIT_CALC* peCalc2,
                 UNIT_CODE* peUnit3, UNIT_CALC* peCalc3, UNIT_CODE* peUnit4, UNIT_CALC* peCalc4,
                 UNIT_SUFFIX* peSuffix) const;

    UNIT_CODE GetUnitCode1() const { return m_eUnitCode1; }
    UNIT_CODE GetUnitCode2() const { return m_eUnitCode2; }
    UNIT_CODE GetUnitCode3() const { return m_eUnitCode3; }
    UNIT_CODE GetUnitCode4() const { return m_eUnitCode4; }
    UNIT_CALC GetUnitCalc1() const { return m_eUnitCalc1; }
    UNIT_CALC GetUnitCalc2() const { return m_eUnitCalc2; }
    UNIT_CALC GetUnitCalc3() const { return m_eUnitCalc3; }
    UNIT_CALC GetUnitCalc4() const { return m_eUnitCalc4; }
    UNIT_SUFFIX GetUnitSuffix() const { return m_eUnitSuffix; }
    void SetUnitSuffix(UNIT_SUFFIX eSuffix) { m_eUnitSuffix = eSuffix; }

    // The dimensions of the four codes as stored (upper halves); null pointers are skipped.
    void GetDimCode(DIM_CODE* peDim1, DIM_CODE* peDim2, DIM_CODE* peDim3, DIM_CODE* peDim4) const;
    // The dimension of a known code; 0 for an unknown one.
    static DIM_CODE GetDimCode(UNIT_CODE eUnit);
    // The dimension's standard unit and (when `pi32Pos` is given) its position among the
    // dimension's units, −1 when not among them. A dimension without units gives 1 and
    // leaves the position alone.
    static UNIT_CODE GetStdUnitCode(DIM_CODE eDim, int32_t* pi32Pos);
    static uint32_t GetDimNum();   // 32
    static uint32_t GetUnitNum();  // 166

    bool IsSingle() const { return m_eUnitCode2 == UNIT_CODE_NONE; }
    bool IsAcc() const;
    bool IsVel() const;
    bool IsDisp() const;
    bool IsAccOrVelOrDisp() const;
    static bool IsAccOrVelOrDisp(DIM_CODE eDim);
    // False for a compound unit with a temperature component: offsets do not combine.
    bool IsAvailableConvData() const;

    // Standard value to display value, times `dFactor` (twice it for peak-to-peak).
    double ConvDtoI(double dVal, double dFactor = 1.0) const;
    // Display value to standard value, times `dFactor` (half of it for peak-to-peak).
    double ConvItoD(double dVal, double dFactor = 1.0) const;
    // `ui64Num` values from `pdSrc` into `pdDst` (may be the same); nothing for a null pointer
    // or when conversion is not available.
    void ConvDtoI(double* pdDst, const double* pdSrc, uint64_t ui64Num, double dFactor = 1.0) const;
    void ConvItoD(double* pdDst, const double* pdSrc, uint64_t ui64Num, double dFactor = 1.0) const;
    // Every value in place.
    void ConvDtoI(CDataArrayFloatT<double>* pArray, double dFactor = 1.0) const;
    void ConvItoD(CDataArrayFloatT<double>* pArray, double dFactor = 1.0) const;
    // In place, the first `GetNum()` values of every element array (fewer where an element
    // is shorter).
    void ConvDtoI(CDataArrayMtxFloatT<double>* pMtx, double dFactor = 1.0) const;
    void ConvItoD(CDataArrayMtxFloatT<double>* pMtx, double dFactor = 1.0) const;

    // Version 1, then the nine fields as 64-bit values. Reading clears first and clears again
    // on failure. False for a null buffer.
    bool Serialize(CSerialData* pSerial);

private:
    UNIT_CODE m_eUnitCode1 = UNIT_CODE_NONE;
    UNIT_CALC m_eUnitCalc1 = UNIT_CALC_NORMAL;
    UNIT_CODE m_eUnitCode2 = UNIT_CODE_NONE;
    UNIT_CALC m_eUnitCalc2 = UNIT_CALC_NORMAL;
    UNIT_CODE m_eUnitCode3 = UNIT_CODE_NONE;
    UNIT_CALC m_eUnitCalc3 = UNIT_CALC_NORMAL;
    UNIT_CODE m_eUnitCode4 = UNIT_CODE_NONE;
    UNIT_CALC m_eUnitCalc4 = UNIT_CALC_NORMAL;
    UNIT_SUFFIX m_eUnitSuffix = UNIT_SUFFIX_NONE;
};

}  // namespace j5_plus::common
