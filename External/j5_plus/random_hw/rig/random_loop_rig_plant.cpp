#include "com_def/comdef_system_const.h"
#include "j5_hw/j5_hw_dev_ctrl_private.h"
#include "random_hw/rig/random_loop_rig.h"

#include "Platform/BoardEmulator/plant_file.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>

using namespace random_loop_rig;
namespace sc = j5_plus::com_def::comdefsystemconst;

namespace {

using Cplx = std::complex<double>;

// Q of the specimen's resonance and anti-resonance, and the second path's resonance shift.
constexpr double kResonanceQ = 10.0;
constexpr double kAntiResonanceQ = 5.0;
constexpr double kPath1ResonanceShift = 1.04;
constexpr double kPath1Gain = 0.9;

// One continuous-time section at `dHz` as the emulator runs it: the bilinear transform
// pre-warped at the section's own frequency maps the digital frequency f to the analog
// frequency f0 tan(pi f / fs) / tan(pi f0 / fs).
Cplx SectionAt(const plat_emu::PlantSection& sec, double dHz, double dBoardFs)
{
    const double dW =
        std::tan(std::numbers::pi * dHz / dBoardFs) / std::tan(std::numbers::pi * sec.dF0Hz / dBoardFs);
    const Cplx s(0.0, dW);
    using K = plat_emu::EPlantSectionKind;
    switch (sec.eKind) {
    case K::Mode:
        return (s * s + sec.dGain / sec.dQ * s + 1.0) / (s * s + s / sec.dQ + 1.0);
    case K::Lowpass1:
        return 1.0 / (s + 1.0);
    case K::Lowpass2:
        return 1.0 / (s * s + s / sec.dQ + 1.0);
    case K::Highpass1:
        return s / (s + 1.0);
    case K::Highpass2:
        return s * s / (s * s + s / sec.dQ + 1.0);
    }
    return 0.0;
}

plat_emu::PlantFile ParsedOrEmpty(const std::string& strText)
{
    plat_emu::PlantFile file;
    if (!plat_emu::ParsePlantFile(strText, &file, nullptr))
        return plat_emu::PlantFile();
    return file;
}

double NoiseRmsV(const LoopRigSetup& setup)
{
    // A white sequence of rms s at the board rate has the one-sided PSD 2 s² / fs.
    return std::sqrt(LoopRigRefPsd(setup) * std::pow(10.0, setup.dNoise1Db / 10.0) * LoopRigBoardFs(setup) /
                     2.0);
}

}  // namespace

double random_loop_rig::LoopRigBoardFs(const LoopRigSetup& setup)
{
    const sc::FSAMP eFsamp = sc::ConvFmaxToFsamp(setup.dFmaxHz);
    sc::FSAMP eHw{};
    j5_plus::common::matmrf::OVS_RAT eOvs{};
    if (!j5_plus::j5_hw::dev_ctrl_private::HwRateOfFsamp(eFsamp, false, &eHw, &eOvs))
        return 0.0;
    return sc::ConvCodeToFsamp(eHw);
}

double random_loop_rig::LoopRigRefPsd(const LoopRigSetup& setup)
{
    const double dWidthHz = (setup.dBandHi - setup.dBandLo) * setup.dFmaxHz;
    return dWidthHz > 0.0 ? setup.dRespRmsV * setup.dRespRmsV / dWidthHz : 0.0;
}

std::string random_loop_rig::LoopRigPlantText(const LoopRigSetup& setup)
{
    const double dF = setup.dFmaxHz;
    const double dRes = std::pow(10.0, setup.dResonanceDb / 20.0);
    const double dAnti = std::pow(10.0, setup.dAntiResonanceDb / 20.0);
    std::ostringstream os;
    os.precision(10);
    os << "plant shaker\nseed " << setup.ui64Seed << "\n";
    // The armature rolls the top of the band off and the suspension lifts its bottom, so the
    // drive is not flat even away from the specimen.
    os << "amplifier 0 1\narmature 0 " << 1.2 * dF << " q 0.7\nsuspension 0 " << setup.dBandLo * dF / 2.5
       << " q 1.5\n";
    os << "noise 1 " << NoiseRmsV(setup) << "\n";
    os << "path 0 0 1\n";
    os << "mode " << setup.dResonance * dF << " q " << kResonanceQ << " " << dRes << "\n";
    os << "mode " << setup.dAntiResonance * dF << " q " << kAntiResonanceQ << " " << dAnti << "\n";
    os << "path 0 1 " << kPath1Gain << "\n";
    os << "mode " << setup.dResonance * dF * kPath1ResonanceShift << " q " << kResonanceQ << " " << dRes
       << "\n";
    os << "mode " << setup.dAntiResonance * dF << " q " << kAntiResonanceQ << " " << dAnti << "\n";
    os << setup.strScenario;
    return os.str();
}

Cplx random_loop_rig::PlantResponse(const std::string& strPlantText, uint32_t ui32Out, uint32_t ui32In,
                                    double dHz, double dBoardFs)
{
    const plat_emu::PlantFile file = ParsedOrEmpty(strPlantText);
    if (file.eKind != plat_emu::EPlantKind::Shaker || ui32Out >= file.aDrives.size() ||
        ui32In >= file.aSensors.size())
        return 0.0;
    const plat_emu::PlantDrive& drv = file.aDrives[ui32Out];
    Cplx h = drv.dAmpGain * file.aSensors[ui32In].dSensitivity;
    if (drv.armature)
        h *= SectionAt(*drv.armature, dHz, dBoardFs);
    if (drv.suspension)
        h *= SectionAt(*drv.suspension, dHz, dBoardFs);
    for (const plat_emu::PlantPath& path : file.aPaths) {
        if (path.ui32Out != ui32Out || path.ui32In != ui32In)
            continue;
        Cplx p = path.dGain;
        for (const plat_emu::PlantSection& sec : path.aSections)
            p *= SectionAt(sec, dHz, dBoardFs);
        return h * p;
    }
    return 0.0;
}

double random_loop_rig::LoopRigGain2(const LoopRigSetup& setup, uint32_t ui32In, double dHz, double dBoardFs)
{
    return std::norm(PlantResponse(LoopRigPlantText(setup), 0, ui32In, dHz, dBoardFs));
}

double random_loop_rig::LoopRigNoisePsd(const LoopRigSetup& setup, uint32_t ui32In, double dBoardFs)
{
    const plat_emu::PlantFile file = ParsedOrEmpty(LoopRigPlantText(setup));
    if (ui32In >= file.aSensors.size())
        return 0.0;
    const double dRms = file.aSensors[ui32In].dNoiseRmsV.value_or(file.dNoiseAllRmsV);
    return 2.0 * dRms * dRms / dBoardFs;
}

CLoopRigPlantFile::CLoopRigPlantFile(const std::string& strDir, const std::string& strText)
    : m_strPath(strDir + "/rig.plant")
{
    if (const char* psz = std::getenv("J5_EMU_PLANT"))
        m_old = psz;
    std::ofstream os(m_strPath, std::ios::trunc);
    os << strText;
    os.close();
    m_bWritten = static_cast<bool>(os);
    ::setenv("J5_EMU_PLANT", m_strPath.c_str(), 1);
}

CLoopRigPlantFile::~CLoopRigPlantFile()
{
    if (m_old)
        ::setenv("J5_EMU_PLANT", m_old->c_str(), 1);
    else
        ::unsetenv("J5_EMU_PLANT");
}
