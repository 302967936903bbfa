#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace j5_plus::random {
class CRandomDefAux;
}

namespace j5_plus::random_hw {

// The values an auxiliary level output can show, from the run-time status: rms of the
// reference, the control response and the drive (V), and of each input channel by its position
// in the definition's input-channel list.
struct CRandomHwAuxValues {
    double dRefRms = 0.0;
    double dRespRms = 0.0;
    double dDriveRms = 0.0;
    std::span<const double> aInpChRms;
};

// The auxiliary level (DC) outputs of a random test: each maps one rms value of the run onto a
// voltage between its minimum and maximum drive and writes it to a level output of the board,
// after each control block; at the end of an excitation every output returns to 0.
//
// Owned by the engine; `Setup` at test begin, the outputs from the control thread. The writes
// go through a function so that the engine hands them to its board object.
class CRandomHwAuxLevelOut final {
public:
    // Writes one 16-bit level to a level output (module ID, channel); false when refused.
    using WriteFunc = bool (*)(uint32_t ui32ModuleId, uint32_t ui32Ch, uint16_t ui16Code, void* pUser);

    // One output as the engine keeps it: with the log flag, the data range is held as natural
    // logarithms.
    struct AUX_ELM {
        uint32_t ui32ModuleId = 0;
        uint32_t ui32Ch = 0;
        int32_t i32InfoType = 0;  // 1 reference, 2 response, 3 drive, 4 input channel
        uint32_t ui32InpChIndex = 0;
        double dMinData = 0.0;
        double dMaxData = 0.0;
        double dMinDrive = 0.0;  // V
        double dMaxDrive = 0.0;  // V
        bool bLog = false;
    };

    CRandomHwAuxLevelOut() = default;
    CRandomHwAuxLevelOut(const CRandomHwAuxLevelOut&) = default;
    CRandomHwAuxLevelOut& operator=(const CRandomHwAuxLevelOut&) = default;
    ~CRandomHwAuxLevelOut() = default;

    // Takes the outputs of the definition (allocates); the data range of a log-scaled output is
    // turned into natural logarithms here, once.
    void Setup(const random::CRandomDefAux& aux);
    size_t GetElmNum() const noexcept { return m_aElm.size(); }
    const std::vector<AUX_ELM>& GetElmList() const noexcept { return m_aElm; }

    // Writes every output from `values`. Stops with false at the first output whose value cannot
    // be formed (an unknown kind, an input channel outside the list) or whose write fails; true
    // without outputs.
    bool Output(const CRandomHwAuxValues& values, WriteFunc pfnWrite, void* pUser) const noexcept;
    // Writes code 0 to every output, stopping at the first failed write.
    bool Clear(WriteFunc pfnWrite, void* pUser) const noexcept;

    // The drive voltage of one output for a value: the minimum drive at or below the minimum
    // data, the maximum drive at or above the maximum data, linear between (on logarithms with
    // the log flag, where a value of 0 or less gives the minimum drive).
    static double CalcDriveVolt(const AUX_ELM& elm, double dValue) noexcept;
    // Volts to a level code: below 0 V 0, above 10 V 0xFFFF, else floor(V / 10 × 65535 + 0.5).
    static uint16_t ConvVoltToCode(double dVolt) noexcept;

private:
    std::vector<AUX_ELM> m_aElm;
};

}  // namespace j5_plus::random_hw
