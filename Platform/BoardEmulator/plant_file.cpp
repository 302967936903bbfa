#include "Platform/BoardEmulator/plant_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

namespace {

using plat_emu::EPlantKind;
using plat_emu::EPlantSectionKind;
using plat_emu::kPlantMaxChannels;
using plat_emu::PlantDrive;
using plat_emu::PlantFile;
using plat_emu::PlantSection;

using Tokens = std::vector<std::string_view>;

constexpr std::array<uint32_t, 12> kModuleTypes = {0x20001, 0x20002, 0x20003, 0x20101, 0x20102, 0x20103,
                                                   0x20201, 0x20202, 0x20203, 0x20301, 0x20302, 0x20303};
constexpr uint32_t kMaxModuleId = 255;
constexpr uint32_t kTedsChannels = 8;
constexpr double kMinQ = 0.01;
constexpr double kMaxQ = 10000.0;
constexpr double kMaxGain = 1.0e6;
constexpr double kMaxTimeS = 1.0e6;
constexpr double kMaxStepDb = 200.0;
constexpr double kMaxDriftDbPerMin = 1000.0;
constexpr double kMaxNoiseRmsV = 10.0;
constexpr double kMaxIepeOffsetV = 100.0;
constexpr double kMaxIepeTauS = 3600.0;
constexpr double kMaxDriveV = 10.0;

// A token as it may appear in a reason: printable ASCII only, cut short.
std::string Shown(std::string_view tok)
{
    constexpr size_t kMaxShown = 32;
    std::string str;
    for (size_t i = 0; i < tok.size() && i < kMaxShown; ++i) {
        const char c = tok[i];
        str += c > 0x20 && c < 0x7F ? c : '?';
    }
    if (tok.size() > kMaxShown)
        str += "...";
    return str;
}

std::string Num(double d)
{
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%g", d);
    return sz;
}

bool ParseDouble(std::string_view tok, double* pd)
{
    double d = 0.0;
    const auto res = std::from_chars(tok.data(), tok.data() + tok.size(), d, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != tok.data() + tok.size() || !std::isfinite(d))
        return false;
    *pd = d;
    return true;
}

bool ParseUnsigned(std::string_view tok, uint64_t* pu)
{
    int iBase = 10;
    if (tok.size() > 2 && tok[0] == '0' && (tok[1] == 'x' || tok[1] == 'X')) {
        tok.remove_prefix(2);
        iBase = 16;
    }
    uint64_t u = 0;
    const auto res = std::from_chars(tok.data(), tok.data() + tok.size(), u, iBase);
    if (tok.empty() || res.ec != std::errc() || res.ptr != tok.data() + tok.size())
        return false;
    *pu = u;
    return true;
}

bool HexDigit(char c, uint8_t* pv)
{
    if (c >= '0' && c <= '9')
        *pv = static_cast<uint8_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
        *pv = static_cast<uint8_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
        *pv = static_cast<uint8_t>(c - 'A' + 10);
    else
        return false;
    return true;
}

// One file being parsed: the result so far, the line being read, and where each setting that
// may be given once was given (0: not yet).
class CPlantParser {
public:
    bool ParseAll(std::string_view text, std::string* pError);
    PlantFile& File() { return m_file; }

private:
    using Handler = bool (CPlantParser::*)(const Tokens&);
    struct Key {
        std::string_view name;
        Handler fn;
        bool bShakerOnly;
    };

    bool Fail(std::string strWhy)
    {
        m_strError = "line " + std::to_string(m_i32Line) + ": " + strWhy;
        return false;
    }
    bool FailAt(int32_t i32Line, std::string strWhy)
    {
        m_i32Line = i32Line;
        return Fail(std::move(strWhy));
    }
    bool Once(int32_t* pi32Line, const std::string& strWhat)
    {
        if (*pi32Line != 0)
            return Fail(strWhat + " is already given at line " + std::to_string(*pi32Line));
        *pi32Line = m_i32Line;
        return true;
    }
    bool Count(const Tokens& t, size_t nMin, size_t nMax, const char* pszForm)
    {
        if (t.size() < nMin || t.size() > nMax)
            return Fail(std::string("expected \"") + pszForm + "\"");
        return true;
    }
    bool Real(std::string_view tok, const char* pszWhat, double dMin, double dMax, bool bMinOpen,
              bool bMaxOpen, double* pd);
    bool Channel(std::string_view tok, bool bOutput, uint32_t* pu);
    bool Freq(std::string_view tok, const char* pszWhat, double* pd)
    {
        return Real(tok, pszWhat, plat_emu::kPlantMinFreqHz, plat_emu::kPlantMaxFreqHz, false, true, pd);
    }
    bool Damping(std::string_view kind, std::string_view value, double* pdQ);
    bool Section(const Tokens& t, size_t i, bool bAllowFirstOrder, EPlantSectionKind eFirst,
                 EPlantSectionKind eSecond, PlantSection* pSec);
    bool Hex(std::string_view tok, const char* pszWhat, size_t nMax, std::vector<uint8_t>* pa);
    bool ScenarioOutputs(const Tokens& t, size_t iOut, size_t iScenario, const char* pszName,
                         std::vector<PlantDrive*>* paDrives);

    bool KeyPlant(const Tokens& t);
    bool KeySeed(const Tokens& t);
    bool KeyModule(const Tokens& t);
    bool KeyTeds(const Tokens& t);
    bool KeyAmplifier(const Tokens& t);
    bool KeyArmature(const Tokens& t);
    bool KeySuspension(const Tokens& t);
    bool KeySensor(const Tokens& t);
    bool KeyNoise(const Tokens& t);
    bool KeyIepe(const Tokens& t);
    bool KeyPath(const Tokens& t);
    bool KeyMode(const Tokens& t);
    bool KeyLowpass(const Tokens& t);
    bool KeyHighpass(const Tokens& t);
    bool KeyOpenLoop(const Tokens& t);
    bool KeyGainStep(const Tokens& t);
    bool KeyDrift(const Tokens& t);
    bool KeySaturation(const Tokens& t);
    bool AddPathSection(const PlantSection& sec);
    bool Finish();

    static constexpr size_t kScenarios = 4;  // open-loop, gain-step, drift, saturation
    using ChannelLines = std::array<int32_t, kPlantMaxChannels>;

    PlantFile m_file;
    std::string m_strError;
    int32_t m_i32Line = 0;
    bool m_bKindGiven = false;
    int32_t m_i32SeedLine = 0;
    ChannelLines m_ai32Amp{}, m_ai32Armature{}, m_ai32Suspension{};
    ChannelLines m_ai32Sensor{}, m_ai32Noise{}, m_ai32Iepe{};
    int32_t m_i32NoiseAll = 0;
    std::array<ChannelLines, kScenarios> m_ai32Scenario{};
    std::array<int32_t, kScenarios> m_ai32ScenarioAll{};
    std::vector<int32_t> m_ai32PathLine = std::vector<int32_t>(kPlantMaxChannels * kPlantMaxChannels, 0);
    std::vector<int32_t> m_ai32TedsLine;
    std::vector<int32_t> m_ai32ModuleLine = std::vector<int32_t>(kMaxModuleId + 1, 0);
};

bool CPlantParser::Real(std::string_view tok, const char* pszWhat, double dMin, double dMax, bool bMinOpen,
                        bool bMaxOpen, double* pd)
{
    double d = 0.0;
    if (!ParseDouble(tok, &d))
        return Fail(std::string(pszWhat) + " \"" + Shown(tok) + "\" is not a finite number");
    const bool bLow = bMinOpen ? d <= dMin : d < dMin;
    const bool bHigh = bMaxOpen ? d >= dMax : d > dMax;
    if (bLow || bHigh)
        return Fail(std::string(pszWhat) + " " + Num(d) + " is out of range (" + (bMinOpen ? "above " : "") +
                    Num(dMin) + " to " + (bMaxOpen ? "below " : "") + Num(dMax) + ")");
    *pd = d;
    return true;
}

bool CPlantParser::Channel(std::string_view tok, bool bOutput, uint32_t* pu)
{
    const char* pszWhat = bOutput ? "output" : "input";
    uint64_t u = 0;
    if (!ParseUnsigned(tok, &u))
        return Fail(std::string(pszWhat) + " \"" + Shown(tok) + "\" is not a channel number");
    if (u >= kPlantMaxChannels)
        return Fail(std::string(pszWhat) + " " + std::to_string(u) + " is out of range (0 to " +
                    std::to_string(kPlantMaxChannels - 1) + ")");
    *pu = static_cast<uint32_t>(u);
    uint32_t& ui32Named = bOutput ? m_file.ui32OutChNamed : m_file.ui32InChNamed;
    ui32Named = std::max(ui32Named, *pu + 1);
    return true;
}

bool CPlantParser::Damping(std::string_view kind, std::string_view value, double* pdQ)
{
    if (kind == "q")
        return Real(value, "Q", kMinQ, kMaxQ, false, false, pdQ);
    if (kind == "zeta") {
        double dZeta = 0.0;
        if (!Real(value, "zeta", 0.5 / kMaxQ, 0.5 / kMinQ, false, false, &dZeta))
            return false;
        *pdQ = 0.5 / dZeta;
        return true;
    }
    return Fail("damping \"" + Shown(kind) + "\" is neither q nor zeta");
}

// t[i] is the frequency; a first-order section ends there, a second-order one has its damping
// in t[i + 1], t[i + 2].
bool CPlantParser::Section(const Tokens& t, size_t i, bool bAllowFirstOrder, EPlantSectionKind eFirst,
                           EPlantSectionKind eSecond, PlantSection* pSec)
{
    PlantSection sec;
    if (!Freq(t[i], "frequency", &sec.dF0Hz))
        return false;
    if (t.size() == i + 1 && bAllowFirstOrder) {
        sec.eKind = eFirst;
        *pSec = sec;
        return true;
    }
    if (t.size() != i + 3)
        return Fail(bAllowFirstOrder ? "expected a frequency, then nothing or q <Q> or zeta <ratio>"
                                     : "expected a frequency, then q <Q> or zeta <ratio>");
    if (!Damping(t[i + 1], t[i + 2], &sec.dQ))
        return false;
    sec.eKind = eSecond;
    *pSec = sec;
    return true;
}

bool CPlantParser::Hex(std::string_view tok, const char* pszWhat, size_t nMax, std::vector<uint8_t>* pa)
{
    if (tok.size() % 2 != 0 || tok.empty())
        return Fail(std::string(pszWhat) + " needs two hex digits per byte");
    if (tok.size() / 2 > nMax)
        return Fail(std::string(pszWhat) + " holds " + std::to_string(tok.size() / 2) + " bytes, more than " +
                    std::to_string(nMax));
    std::vector<uint8_t> a;
    a.reserve(tok.size() / 2);
    for (size_t i = 0; i < tok.size(); i += 2) {
        uint8_t hi = 0;
        uint8_t lo = 0;
        if (!HexDigit(tok[i], &hi) || !HexDigit(tok[i + 1], &lo))
            return Fail(std::string(pszWhat) + " \"" + Shown(tok) + "\" is not hex");
        a.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    *pa = std::move(a);
    return true;
}

bool CPlantParser::KeyPlant(const Tokens& t)
{
    if (m_bKindGiven)
        return Fail("plant is already given");
    if (!Count(t, 2, 2, "plant loopback|shaker"))
        return false;
    if (t[1] == "loopback")
        m_file.eKind = EPlantKind::Loopback;
    else if (t[1] == "shaker")
        m_file.eKind = EPlantKind::Shaker;
    else
        return Fail("plant kind \"" + Shown(t[1]) + "\" is neither loopback nor shaker");
    m_bKindGiven = true;
    return true;
}

bool CPlantParser::KeySeed(const Tokens& t)
{
    if (!Count(t, 2, 2, "seed <n>") || !Once(&m_i32SeedLine, "seed"))
        return false;
    if (!ParseUnsigned(t[1], &m_file.ui64Seed))
        return Fail("seed \"" + Shown(t[1]) + "\" is not an unsigned 64-bit number");
    return true;
}

bool CPlantParser::KeyModule(const Tokens& t)
{
    if (!Count(t, 3, 3, "module <id> <type>"))
        return false;
    uint64_t ui64Id = 0;
    uint64_t ui64Type = 0;
    if (!ParseUnsigned(t[1], &ui64Id) || ui64Id > kMaxModuleId)
        return Fail("module id \"" + Shown(t[1]) + "\" is not 0 to 255");
    if (!ParseUnsigned(t[2], &ui64Type) ||
        std::find(kModuleTypes.begin(), kModuleTypes.end(), ui64Type) == kModuleTypes.end())
        return Fail("module type \"" + Shown(t[2]) + "\" is not a known module type");
    if (m_file.aModules.size() >= plat_emu::kPlantMaxModules)
        return Fail("more than " + std::to_string(plat_emu::kPlantMaxModules) + " modules");
    if (!Once(&m_ai32ModuleLine[ui64Id], "module " + std::to_string(ui64Id)))
        return false;
    m_file.aModules.push_back({static_cast<uint32_t>(ui64Id), static_cast<uint32_t>(ui64Type)});
    return true;
}

bool CPlantParser::KeyTeds(const Tokens& t)
{
    if (!Count(t, 5, 6, "teds <module> <channel> <family> <memory hex> [<app register hex>]"))
        return false;
    plat_emu::PlantTedsChip chip;
    uint64_t u = 0;
    if (!ParseUnsigned(t[1], &u) || u > kMaxModuleId)
        return Fail("module id \"" + Shown(t[1]) + "\" is not 0 to 255");
    chip.ui32ModuleId = static_cast<uint32_t>(u);
    if (!ParseUnsigned(t[2], &u) || u >= kTedsChannels)
        return Fail("TEDS channel \"" + Shown(t[2]) + "\" is not 0 to 7");
    chip.ui32Ch = static_cast<uint32_t>(u);
    if (!ParseUnsigned(t[3], &u) || (u != 0x14 && u != 0x2D))
        return Fail("TEDS family \"" + Shown(t[3]) + "\" is neither 0x14 nor 0x2D");
    chip.ui8Family = static_cast<uint8_t>(u);
    if (!Hex(t[4], "TEDS memory", chip.ui8Family == 0x14 ? 32 : plat_emu::kPlantMaxTedsBytes,
             &chip.aui8Memory))
        return false;
    if (t.size() == 6) {
        std::vector<uint8_t> aReg;
        if (!Hex(t[5], "TEDS app register", plat_emu::kPlantAppRegBytes, &aReg))
            return false;
        if (aReg.size() != plat_emu::kPlantAppRegBytes)
            return Fail("TEDS app register needs " + std::to_string(plat_emu::kPlantAppRegBytes) + " bytes");
        std::copy(aReg.begin(), aReg.end(), chip.aui8AppReg.begin());
        chip.bAppReg = true;
    }
    for (size_t i = 0; i < m_file.aTedsChips.size(); ++i) {
        const plat_emu::PlantTedsChip& other = m_file.aTedsChips[i];
        if (other.ui32ModuleId == chip.ui32ModuleId && other.ui32Ch == chip.ui32Ch)
            return Fail("a TEDS chip on module " + std::to_string(chip.ui32ModuleId) + " channel " +
                        std::to_string(chip.ui32Ch) + " is already given at line " +
                        std::to_string(m_ai32TedsLine[i]));
    }
    m_file.aTedsChips.push_back(std::move(chip));
    m_ai32TedsLine.push_back(m_i32Line);
    return true;
}

bool CPlantParser::KeyAmplifier(const Tokens& t)
{
    uint32_t uOut = 0;
    double d = 0.0;
    if (!Count(t, 3, 3, "amplifier <output> <gain>") || !Channel(t[1], true, &uOut) ||
        !Real(t[2], "amplifier gain", 0.0, kMaxGain, true, false, &d) ||
        !Once(&m_ai32Amp[uOut], "amplifier of output " + std::to_string(uOut)))
        return false;
    m_file.aDrives[uOut].dAmpGain = d;
    return true;
}

bool CPlantParser::KeyArmature(const Tokens& t)
{
    uint32_t uOut = 0;
    PlantSection sec;
    if (!Count(t, 3, 5, "armature <output> <fc> | armature <output> <f0> q|zeta <value>") ||
        !Channel(t[1], true, &uOut) ||
        !Section(t, 2, true, EPlantSectionKind::Lowpass1, EPlantSectionKind::Lowpass2, &sec) ||
        !Once(&m_ai32Armature[uOut], "armature of output " + std::to_string(uOut)))
        return false;
    m_file.aDrives[uOut].armature = sec;
    return true;
}

bool CPlantParser::KeySuspension(const Tokens& t)
{
    uint32_t uOut = 0;
    PlantSection sec;
    if (!Count(t, 5, 5, "suspension <output> <f0> q|zeta <value>") || !Channel(t[1], true, &uOut) ||
        !Section(t, 2, false, EPlantSectionKind::Highpass2, EPlantSectionKind::Highpass2, &sec) ||
        !Once(&m_ai32Suspension[uOut], "suspension of output " + std::to_string(uOut)))
        return false;
    m_file.aDrives[uOut].suspension = sec;
    return true;
}

bool CPlantParser::KeySensor(const Tokens& t)
{
    uint32_t uIn = 0;
    double d = 0.0;
    if (!Count(t, 3, 3, "sensor <input> <sensitivity>") || !Channel(t[1], false, &uIn) ||
        !Real(t[2], "sensitivity", -kMaxGain, kMaxGain, false, false, &d))
        return false;
    if (d == 0.0)
        return Fail("sensitivity 0 gives no signal");
    if (!Once(&m_ai32Sensor[uIn], "sensor of input " + std::to_string(uIn)))
        return false;
    m_file.aSensors[uIn].dSensitivity = d;
    return true;
}

bool CPlantParser::KeyNoise(const Tokens& t)
{
    double d = 0.0;
    if (!Count(t, 3, 3, "noise <input>|all <rms V>"))
        return false;
    if (t[1] == "all") {
        if (!Real(t[2], "noise", 0.0, kMaxNoiseRmsV, false, false, &d) || !Once(&m_i32NoiseAll, "noise all"))
            return false;
        m_file.dNoiseAllRmsV = d;
        return true;
    }
    uint32_t uIn = 0;
    if (!Channel(t[1], false, &uIn) || !Real(t[2], "noise", 0.0, kMaxNoiseRmsV, false, false, &d) ||
        !Once(&m_ai32Noise[uIn], "noise of input " + std::to_string(uIn)))
        return false;
    m_file.aSensors[uIn].dNoiseRmsV = d;
    return true;
}

bool CPlantParser::KeyIepe(const Tokens& t)
{
    uint32_t uIn = 0;
    double dOffset = 0.0;
    double dTau = 0.0;
    if (!Count(t, 4, 4, "iepe <input> <offset V> <tau s>") || !Channel(t[1], false, &uIn) ||
        !Real(t[2], "IEPE offset", -kMaxIepeOffsetV, kMaxIepeOffsetV, false, false, &dOffset) ||
        !Real(t[3], "IEPE time constant", 0.0, kMaxIepeTauS, true, false, &dTau) ||
        !Once(&m_ai32Iepe[uIn], "iepe of input " + std::to_string(uIn)))
        return false;
    m_file.aSensors[uIn].dIepeOffsetV = dOffset;
    m_file.aSensors[uIn].dIepeTauS = dTau;
    return true;
}

bool CPlantParser::KeyPath(const Tokens& t)
{
    plat_emu::PlantPath path;
    if (t.size() != 4 && t.size() != 6)
        return Fail("expected \"path <output> <input> <gain> [delay <samples>]\"");
    if (!Channel(t[1], true, &path.ui32Out) || !Channel(t[2], false, &path.ui32In) ||
        !Real(t[3], "path gain", -kMaxGain, kMaxGain, false, false, &path.dGain))
        return false;
    if (t.size() == 6) {
        if (t[4] != "delay")
            return Fail("\"" + Shown(t[4]) + "\" where delay <samples> was expected");
        uint64_t u = 0;
        if (!ParseUnsigned(t[5], &u) || u > plat_emu::kPlantMaxPathDelay)
            return Fail("delay \"" + Shown(t[5]) + "\" is not 0 to " +
                        std::to_string(plat_emu::kPlantMaxPathDelay) + " samples");
        path.ui32DelaySamples = static_cast<uint32_t>(u);
    }
    int32_t& i32Line = m_ai32PathLine[path.ui32Out * kPlantMaxChannels + path.ui32In];
    if (!Once(&i32Line, "path " + std::to_string(path.ui32Out) + " " + std::to_string(path.ui32In)))
        return false;
    m_file.aPaths.push_back(std::move(path));
    return true;
}

bool CPlantParser::AddPathSection(const PlantSection& sec)
{
    if (m_file.aPaths.empty())
        return Fail("a section needs a path line before it");
    std::vector<PlantSection>& aSections = m_file.aPaths.back().aSections;
    if (aSections.size() >= plat_emu::kPlantMaxSectionsPerPath)
        return Fail("more than " + std::to_string(plat_emu::kPlantMaxSectionsPerPath) +
                    " sections in one path");
    aSections.push_back(sec);
    return true;
}

bool CPlantParser::KeyMode(const Tokens& t)
{
    PlantSection sec;
    sec.eKind = EPlantSectionKind::Mode;
    if (!Count(t, 5, 5, "mode <f0> q|zeta <value> <gain>") || !Freq(t[1], "frequency", &sec.dF0Hz) ||
        !Damping(t[2], t[3], &sec.dQ) || !Real(t[4], "mode gain", 0.0, kMaxQ, true, false, &sec.dGain))
        return false;
    return AddPathSection(sec);
}

bool CPlantParser::KeyLowpass(const Tokens& t)
{
    PlantSection sec;
    if (!Count(t, 2, 4, "lowpass <fc> | lowpass <f0> q|zeta <value>") ||
        !Section(t, 1, true, EPlantSectionKind::Lowpass1, EPlantSectionKind::Lowpass2, &sec))
        return false;
    return AddPathSection(sec);
}

bool CPlantParser::KeyHighpass(const Tokens& t)
{
    PlantSection sec;
    if (!Count(t, 2, 4, "highpass <fc> | highpass <f0> q|zeta <value>") ||
        !Section(t, 1, true, EPlantSectionKind::Highpass1, EPlantSectionKind::Highpass2, &sec))
        return false;
    return AddPathSection(sec);
}

// The drives a scenario line sets: its output, or every output without a line of its own.
// Refuses a second line for the same output, and a second line without output.
bool CPlantParser::ScenarioOutputs(const Tokens& t, size_t iOut, size_t iScenario, const char* pszName,
                                   std::vector<PlantDrive*>* paDrives)
{
    ChannelLines& ai32Lines = m_ai32Scenario[iScenario];
    if (t.size() > iOut) {
        uint32_t uOut = 0;
        if (!Channel(t[iOut], true, &uOut) ||
            !Once(&ai32Lines[uOut], std::string(pszName) + " of output " + std::to_string(uOut)))
            return false;
        paDrives->push_back(&m_file.aDrives[uOut]);
        return true;
    }
    if (!Once(&m_ai32ScenarioAll[iScenario], std::string(pszName) + " for every output"))
        return false;
    for (uint32_t o = 0; o < kPlantMaxChannels; ++o)
        if (ai32Lines[o] == 0)
            paDrives->push_back(&m_file.aDrives[o]);
    return true;
}

bool CPlantParser::KeyOpenLoop(const Tokens& t)
{
    double dTime = 0.0;
    std::vector<PlantDrive*> aDrives;
    if (!Count(t, 2, 3, "open-loop <time s> [<output>]") ||
        !Real(t[1], "time", 0.0, kMaxTimeS, false, false, &dTime) ||
        !ScenarioOutputs(t, 2, 0, "open-loop", &aDrives))
        return false;
    for (PlantDrive* p : aDrives)
        p->dOpenLoopS = dTime;
    return true;
}

bool CPlantParser::KeyGainStep(const Tokens& t)
{
    double dTime = 0.0;
    double dDb = 0.0;
    std::vector<PlantDrive*> aDrives;
    if (!Count(t, 3, 4, "gain-step <time s> <dB> [<output>]") ||
        !Real(t[1], "time", 0.0, kMaxTimeS, false, false, &dTime) ||
        !Real(t[2], "gain step", -kMaxStepDb, kMaxStepDb, false, false, &dDb) ||
        !ScenarioOutputs(t, 3, 1, "gain-step", &aDrives))
        return false;
    for (PlantDrive* p : aDrives) {
        p->dGainStepS = dTime;
        p->dGainStepDb = dDb;
    }
    return true;
}

bool CPlantParser::KeyDrift(const Tokens& t)
{
    double dRate = 0.0;
    std::vector<PlantDrive*> aDrives;
    if (!Count(t, 2, 3, "drift <dB per minute> [<output>]") ||
        !Real(t[1], "drift", -kMaxDriftDbPerMin, kMaxDriftDbPerMin, false, false, &dRate) ||
        !ScenarioOutputs(t, 2, 2, "drift", &aDrives))
        return false;
    for (PlantDrive* p : aDrives)
        p->dDriftDbPerMin = dRate;
    return true;
}

bool CPlantParser::KeySaturation(const Tokens& t)
{
    double dKnee = 0.0;
    double dCeil = 0.0;
    std::vector<PlantDrive*> aDrives;
    if (!Count(t, 3, 4, "saturation <knee V> <ceiling V> [<output>]") ||
        !Real(t[1], "knee", 0.0, kMaxDriveV, true, false, &dKnee) ||
        !Real(t[2], "ceiling", 0.0, kMaxGain, true, false, &dCeil))
        return false;
    if (dCeil <= dKnee)
        return Fail("ceiling " + Num(dCeil) + " V is not above the knee " + Num(dKnee) + " V");
    if (!ScenarioOutputs(t, 3, 3, "saturation", &aDrives))
        return false;
    for (PlantDrive* p : aDrives) {
        p->dSatKneeV = dKnee;
        p->dSatCeilingV = dCeil;
    }
    return true;
}

bool CPlantParser::Finish()
{
    if (!m_bKindGiven)
        return FailAt(std::max(m_i32Line, 1), "end of file without a plant line");
    if (!m_file.aModules.empty()) {
        for (size_t i = 0; i < m_file.aTedsChips.size(); ++i) {
            const uint32_t uId = m_file.aTedsChips[i].ui32ModuleId;
            if (m_ai32ModuleLine[uId] == 0)
                return FailAt(m_ai32TedsLine[i],
                              "TEDS chip on module " + std::to_string(uId) + ", which no module line names");
        }
    }
    return true;
}

bool CPlantParser::ParseAll(std::string_view text, std::string* pError)
{
    static constexpr std::array<Key, 18> kKeys = {{
        {"plant", &CPlantParser::KeyPlant, false},
        {"seed", &CPlantParser::KeySeed, false},
        {"module", &CPlantParser::KeyModule, false},
        {"teds", &CPlantParser::KeyTeds, false},
        {"amplifier", &CPlantParser::KeyAmplifier, true},
        {"armature", &CPlantParser::KeyArmature, true},
        {"suspension", &CPlantParser::KeySuspension, true},
        {"sensor", &CPlantParser::KeySensor, true},
        {"noise", &CPlantParser::KeyNoise, true},
        {"iepe", &CPlantParser::KeyIepe, true},
        {"path", &CPlantParser::KeyPath, true},
        {"mode", &CPlantParser::KeyMode, true},
        {"lowpass", &CPlantParser::KeyLowpass, true},
        {"highpass", &CPlantParser::KeyHighpass, true},
        {"open-loop", &CPlantParser::KeyOpenLoop, true},
        {"gain-step", &CPlantParser::KeyGainStep, true},
        {"drift", &CPlantParser::KeyDrift, true},
        {"saturation", &CPlantParser::KeySaturation, true},
    }};
    const auto report = [&] {
        if (pError != nullptr)
            *pError = m_strError;
        return false;
    };
    if (text.size() > plat_emu::kPlantFileMaxBytes) {
        m_strError = "the file is larger than " + std::to_string(plat_emu::kPlantFileMaxBytes) + " bytes";
        return report();
    }
    Tokens t;
    size_t uPos = 0;
    while (uPos < text.size()) {
        const size_t uEnd = std::min(text.find('\n', uPos), text.size());
        std::string_view line = text.substr(uPos, uEnd - uPos);
        uPos = uEnd + 1;
        ++m_i32Line;
        if (line.size() > plat_emu::kPlantMaxLineChars) {
            (void)Fail("longer than " + std::to_string(plat_emu::kPlantMaxLineChars) + " characters");
            return report();
        }
        line = line.substr(0, line.find('#'));
        t.clear();
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
            const size_t uStart = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                ++i;
            if (i > uStart)
                t.push_back(line.substr(uStart, i - uStart));
        }
        if (t.empty())
            continue;
        const auto key =
            std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& k) { return k.name == t[0]; });
        if (key == kKeys.end()) {
            (void)Fail("unknown key \"" + Shown(t[0]) + "\"");
            return report();
        }
        if (!m_bKindGiven && key->fn != &CPlantParser::KeyPlant) {
            (void)Fail("the first key must be plant");
            return report();
        }
        if (key->bShakerOnly && m_file.eKind != EPlantKind::Shaker) {
            (void)Fail(std::string(key->name) + " needs plant shaker");
            return report();
        }
        if (!(this->*(key->fn))(t))
            return report();
    }
    if (!Finish())
        return report();
    return true;
}

}  // namespace

bool plat_emu::ParsePlantFile(std::string_view text, PlantFile* pFile, std::string* pError)
{
    CPlantParser parser;
    if (!parser.ParseAll(text, pError))
        return false;
    *pFile = std::move(parser.File());
    return true;
}

bool plat_emu::LoadPlantFile(const std::string& strPath, PlantFile* pFile, std::string* pError)
{
    const auto fail = [&](const std::string& strWhy) {
        if (pError != nullptr)
            *pError = strPath + ": " + strWhy;
        return false;
    };
    // Only a regular file: a FIFO or a device named by mistake would block or never end.
    struct stat st {};
    if (::stat(strPath.c_str(), &st) != 0)
        return fail("cannot be found");
    if (!S_ISREG(st.st_mode))
        return fail("is not a regular file");
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return fail("cannot be opened");
    // Read in pieces up to the cap, so that a file that grows while it is read costs no more.
    std::string text;
    std::array<char, 16384> buf;
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
        text.append(buf.data(), static_cast<size_t>(in.gcount()));
        if (text.size() > kPlantFileMaxBytes)
            return fail("is larger than " + std::to_string(kPlantFileMaxBytes) + " bytes");
    }
    if (in.bad())
        return fail("cannot be read");
    std::string strWhy;
    if (!ParsePlantFile(text, pFile, &strWhy))
        return fail(strWhy);
    return true;
}

bool plat_emu::ReadPlantFileFromEnvironment(PlantFile* pFile, std::string* pError)
{
    const char* pszFile = std::getenv("J5_EMU_PLANT");
    if (pszFile == nullptr || *pszFile == '\0') {
        *pFile = PlantFile();
        return true;
    }
    return LoadPlantFile(pszFile, pFile, pError);
}

const plat_emu::PlantTedsChip* plat_emu::FindTedsChip(const PlantFile& file, uint32_t ui32ModuleId,
                                                      uint32_t ui32Ch)
{
    for (const PlantTedsChip& chip : file.aTedsChips)
        if (chip.ui32ModuleId == ui32ModuleId && chip.ui32Ch == ui32Ch)
            return &chip;
    return nullptr;
}
