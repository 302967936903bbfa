#include "Platform/Mfc/mfc_datetime.h"

#include "Platform/Mfc/mfc_archive.h"
#include "Platform/Mfc/mfc_exception.h"
#include "Platform/Win/win_time.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// 0100-01-01 00:00 and 9999-12-31 23:59:59 as automation dates.
constexpr double kMinDate = -657434.0;
constexpr double kMaxDate = 2958465.0 + 86399.0 / 86400.0;
constexpr int64_t kDaysTo1970 = 25569;  // 1899-12-30 .. 1970-01-01
constexpr double kHalfSecond = 0.5 / 86400.0;

const char* const kDayAbbr[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayFull[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonAbbr[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonFull[] = {"January", "February", "March",     "April",   "May",      "June",
                                "July",    "August",   "September", "October", "November", "December"};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    const std::chrono::year_month_day ymd{std::chrono::year{static_cast<int>(y)}, std::chrono::month{m},
                                          std::chrono::day{d}};
    return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

void CivilFromDays(int64_t z, int& y, int& m, int& d)
{
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{z}}};
    y = static_cast<int>(ymd.year());
    m = static_cast<int>(static_cast<unsigned>(ymd.month()));
    d = static_cast<int>(static_cast<unsigned>(ymd.day()));
}

bool IsLeap(int y)
{
    return std::chrono::year{y}.is_leap();
}

int DaysInMonth(int y, int m)
{
    const std::chrono::year_month_day_last last{
        std::chrono::year{y} / std::chrono::month{static_cast<unsigned>(m)} / std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// The automation date on a continuous axis: before day 0 the fraction counts forward from
// the integer day, so -1.25 (1899-12-29 06:00) lies at -0.75.
double ToLinear(double dt)
{
    if (dt >= 0.0)
        return dt;
    const double d = std::trunc(dt);
    return d + (d - dt);
}

double FromLinear(double lin)
{
    if (lin >= 0.0)
        return lin;
    const double d = std::floor(lin);
    return d - (lin - d);
}

struct SParts {
    int nYear = 0;
    int nMonth = 0;
    int nDay = 0;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    int nWeekDay = 0;  // 0 = Sunday
    int nYearDay = 0;  // 0 = 1 January
};

bool SplitDate(double dt, SParts& p)
{
    if (!(dt >= kMinDate && dt <= kMaxDate))
        return false;
    const int64_t nSecs = std::llround(ToLinear(dt) * 86400.0);
    int64_t nDays = nSecs / 86400;
    int64_t nSod = nSecs % 86400;
    if (nSod < 0) {
        nSod += 86400;
        --nDays;
    }
    CivilFromDays(nDays - kDaysTo1970, p.nYear, p.nMonth, p.nDay);
    if (p.nYear > 9999)
        return false;
    p.nHour = static_cast<int>(nSod / 3600);
    p.nMinute = static_cast<int>(nSod / 60 % 60);
    p.nSecond = static_cast<int>(nSod % 60);
    p.nWeekDay = static_cast<int>(((nDays % 7) + 7 + 6) % 7);  // day 0 was a Saturday
    p.nYearDay = static_cast<int>(nDays - kDaysTo1970 - DaysFromCivil(p.nYear, 1, 1));
    return true;
}

bool MakeDate(int y, int mo, int d, int h, int mi, int s, double& dt)
{
    if (y < 100 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h < 0 || h > 23 ||
        mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    const int64_t nDays = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) + kDaysTo1970;
    dt = FromLinear(static_cast<double>(nDays) + (h * 3600 + mi * 60 + s) / 86400.0);
    return true;
}

SParts PartsFromTm(const struct tm& t)
{
    SParts p;
    p.nYear = t.tm_year + 1900;
    p.nMonth = t.tm_mon + 1;
    p.nDay = t.tm_mday;
    p.nHour = t.tm_hour;
    p.nMinute = t.tm_min;
    p.nSecond = t.tm_sec;
    p.nWeekDay = t.tm_wday;
    p.nYearDay = t.tm_yday;
    return p;
}

void AppendAscii(std::u16string& out, const std::string& s)
{
    out.append(s.begin(), s.end());
}

void AppendNumber(std::u16string& out, int64_t v, int nDigits, bool bNoZeros)
{
    std::string s = std::to_string(v < 0 ? -v : v);
    if (!bNoZeros && static_cast<int>(s.size()) < nDigits)
        s.insert(0, static_cast<size_t>(nDigits) - s.size(), '0');
    if (v < 0)
        s.insert(0, "-");
    AppendAscii(out, s);
}

// ISO 8601 week-based year and week number.
void IsoWeek(const SParts& p, int& nIsoYear, int& nWeek)
{
    const int nWdayMon = (p.nWeekDay + 6) % 7;  // 0 = Monday
    nWeek = (p.nYearDay - nWdayMon + 10) / 7;
    nIsoYear = p.nYear;
    if (nWeek < 1) {
        --nIsoYear;
        const int nPrevDays = IsLeap(nIsoYear) ? 366 : 365;
        nWeek = (p.nYearDay + nPrevDays - nWdayMon + 10) / 7;
    } else {
        const int nDaysInYear = IsLeap(p.nYear) ? 366 : 365;
        if (nWeek == 53 && (p.nYearDay - nWdayMon + 3) >= nDaysInYear) {
            nWeek = 1;
            ++nIsoYear;
        }
    }
}

// strftime with the C locale's names and the platform's `#` modifier.
std::u16string Strftime(const SParts& p, const char16_t* pszFormat, const char* pszZone)
{
    std::u16string out;
    if (pszFormat == nullptr)
        return out;
    for (const char16_t* q = pszFormat; *q != 0; ++q) {
        if (*q != u'%') {
            out += *q;
            continue;
        }
        const char16_t* pStart = q;
        bool bAlt = false;
        if (q[1] == u'#') {
            bAlt = true;
            ++q;
        }
        const char16_t c = q[1];
        if (c == 0) {
            out.append(pStart, q + 1);
            break;
        }
        ++q;
        const int nHour12 = p.nHour % 12 == 0 ? 12 : p.nHour % 12;
        switch (c) {
        case u'a':
            AppendAscii(out, kDayAbbr[p.nWeekDay]);
            break;
        case u'A':
            AppendAscii(out, kDayFull[p.nWeekDay]);
            break;
        case u'b':
        case u'h':
            AppendAscii(out, kMonAbbr[p.nMonth - 1]);
            break;
        case u'B':
            AppendAscii(out, kMonFull[p.nMonth - 1]);
            break;
        case u'c':
            if (bAlt) {
                out += Strftime(p, u"%A, %B %#d, %Y, %H:%M:%S", pszZone);
            } else {
                out += Strftime(p, u"%m/%d/%y %H:%M:%S", pszZone);
            }
            break;
        case u'd':
            AppendNumber(out, p.nDay, 2, bAlt);
            break;
        case u'D':
            out += Strftime(p, u"%m/%d/%y", pszZone);
            break;
        case u'e':
            if (p.nDay < 10 && !bAlt)
                out += u' ';
            AppendNumber(out, p.nDay, 1, true);
            break;
        case u'F':
            out += Strftime(p, u"%Y-%m-%d", pszZone);
            break;
        case u'g':
        case u'G':
        case u'V': {
            int nIsoYear = 0;
            int nWeek = 0;
            IsoWeek(p, nIsoYear, nWeek);
            if (c == u'V')
                AppendNumber(out, nWeek, 2, bAlt);
            else if (c == u'G')
                AppendNumber(out, nIsoYear, 4, bAlt);
            else
                AppendNumber(out, nIsoYear % 100, 2, bAlt);
            break;
        }
        case u'H':
            AppendNumber(out, p.nHour, 2, bAlt);
            break;
        case u'I':
            AppendNumber(out, nHour12, 2, bAlt);
            break;
        case u'j':
            AppendNumber(out, p.nYearDay + 1, 3, bAlt);
            break;
        case u'm':
            AppendNumber(out, p.nMonth, 2, bAlt);
            break;
        case u'M':
            AppendNumber(out, p.nMinute, 2, bAlt);
            break;
        case u'n':
            out += u'\n';
            break;
        case u'p':
            out += p.nHour < 12 ? u"AM" : u"PM";
            break;
        case u'r':
            out += Strftime(p, u"%I:%M:%S %p", pszZone);
            break;
        case u'R':
            out += Strftime(p, u"%H:%M", pszZone);
            break;
        case u'S':
            AppendNumber(out, p.nSecond, 2, bAlt);
            break;
        case u't':
            out += u'\t';
            break;
        case u'T':
        case u'X':
            out += Strftime(p, u"%H:%M:%S", pszZone);
            break;
        case u'u':
            AppendNumber(out, p.nWeekDay == 0 ? 7 : p.nWeekDay, 1, true);
            break;
        case u'U':
            AppendNumber(out, (p.nYearDay + 7 - p.nWeekDay) / 7, 2, bAlt);
            break;
        case u'w':
            AppendNumber(out, p.nWeekDay, 1, true);
            break;
        case u'W':
            AppendNumber(out, (p.nYearDay + 7 - (p.nWeekDay + 6) % 7) / 7, 2, bAlt);
            break;
        case u'x':
            out += Strftime(p, bAlt ? u"%A, %B %#d, %Y" : u"%m/%d/%y", pszZone);
            break;
        case u'y':
            AppendNumber(out, p.nYear % 100, 2, bAlt);
            break;
        case u'Y':
            AppendNumber(out, p.nYear, 4, bAlt);
            break;
        case u'z':
        case u'Z':
            AppendAscii(out, pszZone != nullptr ? pszZone : "");
            break;
        case u'%':
            out += u'%';
            break;
        default:
            out.append(pStart, q + 1);
            break;
        }
    }
    return out;
}

const char* LocalZoneName()
{
    tzset();
    return tzname[0] != nullptr ? tzname[0] : "";
}

// Local time of a `time_t`; false when the C library cannot split it.
bool LocalParts(time_t t, SParts& p, std::string* pZone = nullptr)
{
    struct tm tmLocal {};
    if (localtime_r(&t, &tmLocal) == nullptr)
        return false;
    p = PartsFromTm(tmLocal);
    if (pZone != nullptr)
        *pZone = tmLocal.tm_zone != nullptr ? tmLocal.tm_zone : "";
    return true;
}

// Span formatting shared by `COleDateTimeSpan` and `CTimeSpan`.
std::u16string FormatSpan(int64_t nTotalSecs, const char16_t* pszFormat)
{
    std::u16string out;
    if (pszFormat == nullptr)
        return out;
    const int64_t nDays = nTotalSecs / 86400;
    const int64_t nHours = nTotalSecs / 3600 % 24;
    const int64_t nMins = nTotalSecs / 60 % 60;
    const int64_t nSecs = nTotalSecs % 60;
    for (const char16_t* q = pszFormat; *q != 0; ++q) {
        if (*q != u'%') {
            out += *q;
            continue;
        }
        const char16_t* pStart = q;
        bool bAlt = false;
        if (q[1] == u'#') {
            bAlt = true;
            ++q;
        }
        if (q[1] == 0) {
            out.append(pStart, q + 1);
            break;
        }
        ++q;
        switch (*q) {
        case u'D':
            AppendNumber(out, nDays, 1, true);
            break;
        case u'H':
            AppendNumber(out, nHours, 2, bAlt);
            break;
        case u'M':
            AppendNumber(out, nMins, 2, bAlt);
            break;
        case u'S':
            AppendNumber(out, nSecs, 2, bAlt);
            break;
        case u'%':
            out += u'%';
            break;
        default:
            out.append(pStart, q + 1);
            break;
        }
    }
    return out;
}

// --- ParseDateTime ----------------------------------------------------------------------

struct CParsedDate {
    bool bDate = false;
    bool bTime = false;
    int nYear = 1899;
    int nMonth = 12;
    int nDay = 30;
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
};

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsAlpha(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
}

int MonthFromName(const std::u16string& w)
{
    if (w.size() < 3)
        return 0;
    for (int i = 0; i < 12; ++i) {
        const std::string full = kMonFull[i];
        if (w.size() > full.size())
            continue;
        bool bMatch = true;
        for (size_t k = 0; k < w.size(); ++k)
            if (Lower(w[k]) != Lower(static_cast<char16_t>(full[k])))
                bMatch = false;
        if (bMatch)
            return i + 1;
    }
    return 0;
}

int TwoDigitYear(int nYear, size_t nDigits)
{
    if (nDigits > 2)
        return nYear;
    return nYear < 30 ? 2000 + nYear : 1900 + nYear;
}

// A date token: numbers and month names separated by '/', '-' or '.'.
bool ParseDatePart(const std::u16string& s, CParsedDate& r)
{
    struct SField {
        int nValue = 0;
        size_t nDigits = 0;
        int nMonthName = 0;
    };
    std::vector<SField> fields;
    size_t i = 0;
    while (i < s.size()) {
        SField f;
        if (IsDigit(s[i])) {
            while (i < s.size() && IsDigit(s[i])) {
                if (f.nDigits < 6)
                    f.nValue = f.nValue * 10 + (s[i] - u'0');
                ++f.nDigits;
                ++i;
            }
            if (f.nDigits > 4)
                return false;
        } else if (IsAlpha(s[i])) {
            std::u16string w;
            while (i < s.size() && IsAlpha(s[i]))
                w += s[i++];
            f.nMonthName = MonthFromName(w);
            if (f.nMonthName == 0)
                return false;
        } else {
            return false;
        }
        fields.push_back(f);
        if (i < s.size()) {
            if (s[i] != u'/' && s[i] != u'-' && s[i] != u'.')
                return false;
            ++i;
            if (i == s.size())
                return false;
        }
    }
    if (fields.size() != 3)
        return false;
    int y = 0;
    int m = 0;
    int d = 0;
    if (fields[1].nMonthName != 0 && fields[0].nDigits > 0 && fields[2].nDigits > 0) {  // 05-Jan-2024
        d = fields[0].nValue;
        m = fields[1].nMonthName;
        y = TwoDigitYear(fields[2].nValue, fields[2].nDigits);
    } else if (fields[0].nMonthName != 0 || fields[1].nMonthName != 0 || fields[2].nMonthName != 0) {
        return false;
    } else if (fields[0].nDigits >= 3 || fields[0].nValue > 31) {  // year first
        y = TwoDigitYear(fields[0].nValue, fields[0].nDigits);
        m = fields[1].nValue;
        d = fields[2].nValue;
    } else {  // month/day/year
        m = fields[0].nValue;
        d = fields[1].nValue;
        y = TwoDigitYear(fields[2].nValue, fields[2].nDigits);
    }
    r.bDate = true;
    r.nYear = y;
    r.nMonth = m;
    r.nDay = d;
    return true;
}

bool ParseTimePart(const std::u16string& s, CParsedDate& r)
{
    int aVal[3] = {0, 0, 0};
    int n = 0;
    size_t i = 0;
    while (i < s.size() && n < 3) {
        size_t nDigits = 0;
        int v = 0;
        while (i < s.size() && IsDigit(s[i])) {
            if (nDigits < 3)
                v = v * 10 + (s[i] - u'0');
            ++nDigits;
            ++i;
        }
        if (nDigits == 0 || nDigits > 2)
            return false;
        aVal[n++] = v;
        if (i < s.size()) {
            if (s[i] != u':')
                return false;
            ++i;
            if (i == s.size())
                return false;
        }
    }
    if (i != s.size() || n < 2)
        return false;
    r.bTime = true;
    r.nHour = aVal[0];
    r.nMinute = aVal[1];
    r.nSecond = aVal[2];
    return true;
}

bool ParseText(std::u16string s, CParsedDate& r)
{
    // Japanese date and time words become separators.
    std::u16string t;
    int nMeridiem = 0;  // 1 AM, 2 PM
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'年' || c == u'月')
            t += u'/';
        else if (c == u'日')
            t += u' ';
        else if (c == u'時' || c == u'分')
            t += u':';
        else if (c == u'秒')
            t += u' ';
        else if (c == u'午' && i + 1 < s.size() && (s[i + 1] == u'前' || s[i + 1] == u'後')) {
            nMeridiem = s[i + 1] == u'前' ? 1 : 2;
            t += u' ';
            ++i;
        } else if (c == u'T' && i > 0 && i + 1 < s.size() && IsDigit(s[i - 1]) && IsDigit(s[i + 1]))
            t += u' ';
        else if (c == u',' || c == 0x3000)
            t += u' ';
        else
            t += c;
    }
    std::vector<std::u16string> tokens;
    for (size_t i = 0; i < t.size();) {
        while (i < t.size() && (t[i] == u' ' || t[i] == u'\t'))
            ++i;
        std::u16string tok;
        while (i < t.size() && t[i] != u' ' && t[i] != u'\t')
            tok += t[i++];
        if (!tok.empty())
            tokens.push_back(tok);
    }
    if (tokens.empty())
        return false;
    for (std::u16string& tok : tokens) {
        // A trailing ':' comes from "分" with no seconds after it.
        if (tok.size() > 1 && tok.back() == u':')
            tok.pop_back();
        std::u16string lower;
        for (char16_t c : tok)
            lower += Lower(c);
        if (lower == u"am" || lower == u"pm") {
            if (nMeridiem != 0)
                return false;
            nMeridiem = lower == u"am" ? 1 : 2;
            continue;
        }
        if (tok.find(u':') != std::u16string::npos) {
            if (r.bTime || !ParseTimePart(tok, r))
                return false;
        } else if (tok.back() == u'/') {
            tok.pop_back();
            if (r.bDate || !ParseDatePart(tok, r))
                return false;
        } else {
            if (r.bDate || !ParseDatePart(tok, r))
                return false;
        }
    }
    if (nMeridiem != 0) {
        if (!r.bTime || r.nHour < 1 || r.nHour > 12)
            return false;
        if (nMeridiem == 1 && r.nHour == 12)
            r.nHour = 0;
        else if (nMeridiem == 2 && r.nHour != 12)
            r.nHour += 12;
    }
    return r.bDate || r.bTime;
}

// The archive form of a date or span: a 32-bit status, then the double. A status other than the
// three the form knows (valid, invalid, null) cannot be trusted as valid.
template <typename TStatus>
void ReadStatusAndValue(CArchive& ar, TStatus& status, double& value, TStatus invalid)
{
    LONG nStatus = 0;
    double d = 0.0;
    ar >> nStatus >> d;
    status = (nStatus >= 0 && nStatus <= 2) ? static_cast<TStatus>(nStatus) : invalid;
    value = d;
}

// The wall clock of the platform layer, so that a test's virtual clock sets "now" too.
time_t NowSeconds()
{
    const int64_t nMs = plat_win::UnixTimeMsNow();
    return static_cast<time_t>(nMs >= 0 ? nMs / 1000 : -((-nMs + 999) / 1000));
}

int64_t SpanSeconds(double dSpan)
{
    return std::llround(dSpan * 86400.0);
}

}  // namespace

// --- COleDateTimeSpan ----------------------------------------------------------------------

COleDateTimeSpan::COleDateTimeSpan(double dblSpanSrc) noexcept : m_span(dblSpanSrc) {}

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
{
    m_span = lDays + ((static_cast<double>(nHours) * 3600.0 + nMins * 60.0 + nSecs) / 86400.0);
    m_status = valid;
}

double COleDateTimeSpan::GetTotalDays() const noexcept
{
    return static_cast<double>(SpanSeconds(m_span) / 86400);
}

double COleDateTimeSpan::GetTotalHours() const noexcept
{
    return static_cast<double>(SpanSeconds(m_span) / 3600);
}

double COleDateTimeSpan::GetTotalMinutes() const noexcept
{
    return static_cast<double>(SpanSeconds(m_span) / 60);
}

double COleDateTimeSpan::GetTotalSeconds() const noexcept
{
    return static_cast<double>(SpanSeconds(m_span));
}

LONG COleDateTimeSpan::GetDays() const noexcept
{
    return static_cast<LONG>(SpanSeconds(m_span) / 86400);
}

LONG COleDateTimeSpan::GetHours() const noexcept
{
    return static_cast<LONG>(SpanSeconds(m_span) / 3600 % 24);
}

LONG COleDateTimeSpan::GetMinutes() const noexcept
{
    return static_cast<LONG>(SpanSeconds(m_span) / 60 % 60);
}

LONG COleDateTimeSpan::GetSeconds() const noexcept
{
    return static_cast<LONG>(SpanSeconds(m_span) % 60);
}

COleDateTimeSpan& COleDateTimeSpan::operator=(double dblSpanSrc) noexcept
{
    m_span = dblSpanSrc;
    m_status = valid;
    return *this;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const noexcept
{
    COleDateTimeSpan r;
    if (m_status == null || other.m_status == null)
        r.m_status = null;
    else if (m_status == invalid || other.m_status == invalid)
        r.m_status = invalid;
    else
        r.m_span = m_span + other.m_span;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const noexcept
{
    return *this + (-other);
}

COleDateTimeSpan& COleDateTimeSpan::operator+=(const COleDateTimeSpan& other) noexcept
{
    *this = *this + other;
    return *this;
}

COleDateTimeSpan& COleDateTimeSpan::operator-=(const COleDateTimeSpan& other) noexcept
{
    *this = *this - other;
    return *this;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const noexcept
{
    COleDateTimeSpan r(*this);
    r.m_span = -m_span;
    return r;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const noexcept
{
    if (m_status == valid && other.m_status == valid)
        return m_span == other.m_span;
    return m_status == other.m_status;
}

CString COleDateTimeSpan::Format(LPCTSTR pszFormat) const
{
    if (m_status == null)
        return CString();
    if (m_status == invalid || !std::isfinite(m_span) || std::fabs(m_span) > 1e9)
        return CString(u"Invalid DateTimeSpan");
    return CString(std::u16string_view(FormatSpan(SpanSeconds(m_span), pszFormat)));
}

CString COleDateTimeSpan::Format(UINT nFormatID) const
{
    CString strFormat;
    (void)strFormat.LoadString(nFormatID);
    return Format(strFormat.GetString());
}

// --- COleDateTime --------------------------------------------------------------------------

COleDateTime COleDateTime::GetCurrentTime()
{
    return COleDateTime(NowSeconds());
}

COleDateTime::COleDateTime(DATE dtSrc) noexcept : m_dt(dtSrc) {}

COleDateTime::COleDateTime(time_t timeSrc) noexcept
{
    *this = timeSrc;
}

COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc) noexcept
{
    *this = systimeSrc;
}

COleDateTime::COleDateTime(const FILETIME& filetimeSrc) noexcept
{
    const uint64_t n = (static_cast<uint64_t>(filetimeSrc.dwHighDateTime) << 32) | filetimeSrc.dwLowDateTime;
    // 1601-01-01 is day -109205 of the automation calendar.
    const int64_t nSecs = static_cast<int64_t>(n / 10000000ULL);
    const int64_t nDays = nSecs / 86400 - 109205;
    const double lin = static_cast<double>(nDays) + static_cast<double>(nSecs % 86400) / 86400.0;
    m_dt = FromLinear(lin);
    m_status = (m_dt >= kMinDate && m_dt <= kMaxDate) ? valid : invalid;
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
{
    (void)SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime& COleDateTime::operator=(DATE dtSrc) noexcept
{
    m_dt = dtSrc;
    m_status = valid;
    return *this;
}

COleDateTime& COleDateTime::operator=(time_t timeSrc) noexcept
{
    SParts p;
    if (!LocalParts(timeSrc, p)) {
        m_status = invalid;
        return *this;
    }
    (void)SetDateTime(p.nYear, p.nMonth, p.nDay, p.nHour, p.nMinute, p.nSecond);
    return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) noexcept
{
    (void)SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    return *this;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const noexcept
{
    SParts p;
    if (m_status != valid || !SplitDate(m_dt, p))
        return false;
    sysTime.wYear = static_cast<WORD>(p.nYear);
    sysTime.wMonth = static_cast<WORD>(p.nMonth);
    sysTime.wDayOfWeek = static_cast<WORD>(p.nWeekDay);
    sysTime.wDay = static_cast<WORD>(p.nDay);
    sysTime.wHour = static_cast<WORD>(p.nHour);
    sysTime.wMinute = static_cast<WORD>(p.nMinute);
    sysTime.wSecond = static_cast<WORD>(p.nSecond);
    sysTime.wMilliseconds = 0;
    return true;
}

#define J5_OLEDATE_FIELD(name, expr)                                                                         \
    int COleDateTime::name() const noexcept                                                                  \
    {                                                                                                        \
        SParts p;                                                                                            \
        if (m_status != valid || !SplitDate(m_dt, p))                                                        \
            return -1;                                                                                       \
        return (expr);                                                                                       \
    }

J5_OLEDATE_FIELD(GetYear, p.nYear)
J5_OLEDATE_FIELD(GetMonth, p.nMonth)
J5_OLEDATE_FIELD(GetDay, p.nDay)
J5_OLEDATE_FIELD(GetHour, p.nHour)
J5_OLEDATE_FIELD(GetMinute, p.nMinute)
J5_OLEDATE_FIELD(GetSecond, p.nSecond)
J5_OLEDATE_FIELD(GetDayOfWeek, p.nWeekDay + 1)
J5_OLEDATE_FIELD(GetDayOfYear, p.nYearDay + 1)

#undef J5_OLEDATE_FIELD

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) noexcept
{
    double dt = 0.0;
    if (!MakeDate(nYear, nMonth, nDay, nHour, nMin, nSec, dt)) {
        m_status = invalid;
        return 1;
    }
    m_dt = dt;
    m_status = valid;
    return 0;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay) noexcept
{
    return SetDateTime(nYear, nMonth, nDay, 0, 0, 0);
}

int COleDateTime::SetTime(int nHour, int nMin, int nSec) noexcept
{
    return SetDateTime(1899, 12, 30, nHour, nMin, nSec);
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID /*lcid*/)
{
    CParsedDate r;
    const bool bParsed = lpszDate != nullptr && ParseText(std::u16string(lpszDate), r);
    if (bParsed && (dwFlags & VAR_DATEVALUEONLY) != 0) {
        r.nHour = r.nMinute = r.nSecond = 0;
    }
    if (bParsed && (dwFlags & VAR_TIMEVALUEONLY) != 0) {
        r.nYear = 1899;
        r.nMonth = 12;
        r.nDay = 30;
    }
    if (!bParsed || SetDateTime(r.nYear, r.nMonth, r.nDay, r.nHour, r.nMinute, r.nSecond) != 0) {
        m_dt = 0.0;
        m_status = invalid;
        return false;
    }
    return true;
}

CString COleDateTime::Format(DWORD dwFlags, LCID /*lcid*/) const
{
    constexpr DWORD kFlagMask =
        VAR_TIMEVALUEONLY | VAR_DATEVALUEONLY | 0x80000000U;  // | LOCALE_NOUSEROVERRIDE
    if ((dwFlags & ~kFlagMask) != 0) {
        CString strFormat;
        (void)strFormat.LoadString(dwFlags);
        return Format(strFormat.GetString());
    }
    if (m_status == null)
        return CString();
    SParts p;
    if (m_status != valid || !SplitDate(m_dt, p))
        return CString(u"Invalid DateTime");
    const bool bHasDate = p.nYear != 1899 || p.nMonth != 12 || p.nDay != 30;
    const bool bHasTime = p.nHour != 0 || p.nMinute != 0 || p.nSecond != 0;
    bool bDate = bHasDate;
    bool bTime = bHasTime || !bHasDate;
    if (dwFlags & VAR_DATEVALUEONLY) {
        bDate = true;
        bTime = false;
    } else if (dwFlags & VAR_TIMEVALUEONLY) {
        bDate = false;
        bTime = true;
    }
    std::u16string out;
    if (bDate)
        out += Strftime(p, u"%Y/%m/%d", nullptr);
    if (bDate && bTime)
        out += u' ';
    if (bTime)
        out += Strftime(p, u"%#H:%M:%S", nullptr);
    return CString(std::u16string_view(out));
}

CString COleDateTime::Format(LPCTSTR lpszFormat) const
{
    if (m_status == null)
        return CString();
    SParts p;
    if (m_status != valid || !SplitDate(m_dt, p))
        return CString(u"Invalid DateTime");
    return CString(std::u16string_view(Strftime(p, lpszFormat, LocalZoneName())));
}

bool COleDateTime::operator==(const COleDateTime& date) const noexcept
{
    if (m_status == valid && date.m_status == valid)
        return ToLinear(m_dt) == ToLinear(date.m_dt);
    return m_status == date.m_status;
}

bool COleDateTime::operator<(const COleDateTime& date) const noexcept
{
    if (m_status == valid && date.m_status == valid)
        return ToLinear(m_dt) < ToLinear(date.m_dt);
    return false;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const noexcept
{
    COleDateTime r;
    if (m_status == null || dateSpan.m_status == COleDateTimeSpan::null) {
        r.m_status = null;
        return r;
    }
    if (m_status == invalid || dateSpan.m_status == COleDateTimeSpan::invalid) {
        r.m_status = invalid;
        return r;
    }
    r.m_dt = FromLinear(ToLinear(m_dt) + dateSpan.m_span);
    if (!(r.m_dt >= kMinDate && r.m_dt <= kMaxDate + kHalfSecond))
        r.m_status = invalid;
    return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const noexcept
{
    return *this + (-dateSpan);
}

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& dateSpan) noexcept
{
    *this = *this + dateSpan;
    return *this;
}

COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& dateSpan) noexcept
{
    *this = *this - dateSpan;
    return *this;
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const noexcept
{
    COleDateTimeSpan r;
    if (m_status == null || date.m_status == null) {
        r.m_status = COleDateTimeSpan::null;
        return r;
    }
    if (m_status == invalid || date.m_status == invalid) {
        r.m_status = COleDateTimeSpan::invalid;
        return r;
    }
    r.m_span = ToLinear(m_dt) - ToLinear(date.m_dt);
    return r;
}

// --- CTimeSpan, CTime ------------------------------------------------------------------------

CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) noexcept
    : m_timeSpan(nSecs + 60 * (static_cast<time_t>(nMins) + 60 * (nHours + 24 * static_cast<time_t>(lDays))))
{
}

CTimeSpan& CTimeSpan::operator+=(CTimeSpan span) noexcept
{
    m_timeSpan += span.m_timeSpan;
    return *this;
}

CTimeSpan& CTimeSpan::operator-=(CTimeSpan span) noexcept
{
    m_timeSpan -= span.m_timeSpan;
    return *this;
}

CString CTimeSpan::Format(LPCTSTR pszFormat) const
{
    return CString(std::u16string_view(FormatSpan(m_timeSpan, pszFormat)));
}

CTime CTime::GetCurrentTime()
{
    return CTime(NowSeconds());
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 ||
        nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
        AfxThrowInvalidArgException();
    struct tm t {};
    t.tm_year = nYear - 1900;
    t.tm_mon = nMonth - 1;
    t.tm_mday = nDay;
    t.tm_hour = nHour;
    t.tm_min = nMin;
    t.tm_sec = nSec;
    t.tm_isdst = nDST;
    m_time = mktime(&t);
    if (m_time == static_cast<time_t>(-1))
        AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
{
    if (st.wYear < 1900)
        m_time = 0;
    else
        *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int /*nDST*/)
{
    const uint64_t n = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    m_time = static_cast<time_t>(n / 10000000ULL) - static_cast<time_t>(11644473600LL);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const noexcept
{
    return ptm == nullptr ? nullptr : localtime_r(&m_time, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const noexcept
{
    return ptm == nullptr ? nullptr : gmtime_r(&m_time, ptm);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const noexcept
{
    SParts p;
    if (!LocalParts(m_time, p))
        return false;
    st.wYear = static_cast<WORD>(p.nYear);
    st.wMonth = static_cast<WORD>(p.nMonth);
    st.wDayOfWeek = static_cast<WORD>(p.nWeekDay);
    st.wDay = static_cast<WORD>(p.nDay);
    st.wHour = static_cast<WORD>(p.nHour);
    st.wMinute = static_cast<WORD>(p.nMinute);
    st.wSecond = static_cast<WORD>(p.nSecond);
    st.wMilliseconds = 0;
    return true;
}

#define J5_CTIME_FIELD(name, expr)                                                                           \
    int CTime::name() const noexcept                                                                         \
    {                                                                                                        \
        SParts p;                                                                                            \
        if (!LocalParts(m_time, p))                                                                          \
            return -1;                                                                                       \
        return (expr);                                                                                       \
    }

J5_CTIME_FIELD(GetYear, p.nYear)
J5_CTIME_FIELD(GetMonth, p.nMonth)
J5_CTIME_FIELD(GetDay, p.nDay)
J5_CTIME_FIELD(GetHour, p.nHour)
J5_CTIME_FIELD(GetMinute, p.nMinute)
J5_CTIME_FIELD(GetSecond, p.nSecond)
J5_CTIME_FIELD(GetDayOfWeek, p.nWeekDay + 1)

#undef J5_CTIME_FIELD

CString CTime::Format(LPCTSTR pszFormat) const
{
    SParts p;
    std::string strZone;
    if (!LocalParts(m_time, p, &strZone))
        return CString();
    return CString(std::u16string_view(Strftime(p, pszFormat, strZone.c_str())));
}

CString CTime::Format(UINT nFormatID) const
{
    CString strFormat;
    (void)strFormat.LoadString(nFormatID);
    return Format(strFormat.GetString());
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const
{
    struct tm t {};
    if (gmtime_r(&m_time, &t) == nullptr)
        return CString();
    return CString(std::u16string_view(Strftime(PartsFromTm(t), pszFormat, "UTC")));
}

CTime& CTime::operator+=(CTimeSpan span) noexcept
{
    m_time += span.GetTimeSpan();
    return *this;
}

CTime& CTime::operator-=(CTimeSpan span) noexcept
{
    m_time -= span.GetTimeSpan();
    return *this;
}

// --- Archive forms -------------------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const COleDateTime& dt)
{
    return ar << static_cast<LONG>(dt.m_status) << dt.m_dt;
}

CArchive& operator>>(CArchive& ar, COleDateTime& dt)
{
    ReadStatusAndValue(ar, dt.m_status, dt.m_dt, COleDateTime::invalid);
    return ar;
}

CArchive& operator<<(CArchive& ar, const COleDateTimeSpan& span)
{
    return ar << static_cast<LONG>(span.m_status) << span.m_span;
}

CArchive& operator>>(CArchive& ar, COleDateTimeSpan& span)
{
    ReadStatusAndValue(ar, span.m_status, span.m_span, COleDateTimeSpan::invalid);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CTime& time)
{
    ar << static_cast<LONGLONG>(time.GetTime());
    return ar;
}

CArchive& operator>>(CArchive& ar, CTime& time)
{
    LONGLONG n = 0;
    ar >> n;
    time = static_cast<time_t>(n);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CTimeSpan& span)
{
    ar << static_cast<LONGLONG>(span.GetTimeSpan());
    return ar;
}

CArchive& operator>>(CArchive& ar, CTimeSpan& span)
{
    LONGLONG n = 0;
    ar >> n;
    span = CTimeSpan(static_cast<time_t>(n));
    return ar;
}
