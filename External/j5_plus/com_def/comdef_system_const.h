#pragma once

#include <cstdint>

// The analysis code tables of the controller hardware and their conversions. A frequency row
// pairs a sampling frequency with its maximum analysis frequency (2.56 : 1); a line row pairs
// the samples of a frame with its spectral lines (2.56 : 1). Row codes start at 1; code 0 is
// no row and is the "not found" result of every conversion, as 0 or 0.0 is for values.
//
// Codes and counts match exactly. A frequency given as a value matches a row when the two lie
// within 1e-4 of the smaller one, so a value that went through a text field or a division still
// finds its row; a NaN matches none.
namespace j5_plus::com_def::comdefsystemconst {

// Row codes of the frequency table, 1 (128000 Hz / 50000 Hz) to 24 (81.92 Hz / 32 Hz).
enum FSAMP : int32_t { FSAMP_NONE = 0 };
enum FMAX : int32_t { FMAX_NONE = 0 };
// Row codes of the line table, 1 (65536 samples / 25600 lines) to 11 (64 / 25).
enum NSAMP : int32_t { NSAMP_NONE = 0 };
enum NLINE : int32_t { NLINE_NONE = 0 };

double ConvCodeToFmax(FMAX eFmax);
double ConvCodeToFsamp(FSAMP eFsamp);
FMAX ConvFmaxToCode(double dFmax);
FSAMP ConvFmaxToFsamp(double dFmax);
FSAMP ConvFmaxToFsamp(FMAX eFmax);
double ConvFmaxToFsampByCode(FMAX eFmax);
double ConvFmaxToFsampByVal(double dFmax);
FSAMP ConvFsampToCode(double dFsamp);
FMAX ConvFsampToFmax(double dFsamp);
FMAX ConvFsampToFmax(FSAMP eFsamp);
double ConvFsampToFmaxByCode(FSAMP eFsamp);
double ConvFsampToFmaxByVal(double dFsamp);

uint64_t ConvCodeToNline(NLINE eNline);
uint64_t ConvCodeToNsamp(NSAMP eNsamp);
NLINE ConvNlineToCode(uint64_t ui64Nline);
NSAMP ConvNlineToNsamp(NLINE eNline);
NSAMP ConvNlineToNsamp(uint64_t ui64Nline);
uint64_t ConvNlineToNsampByCode(NLINE eNline);
uint64_t ConvNlineToNsampByVal(uint64_t ui64Nline);
NSAMP ConvNsampToCode(uint64_t ui64Nsamp);
NLINE ConvNsampToNline(NSAMP eNsamp);
NLINE ConvNsampToNline(uint64_t ui64Nsamp);
uint64_t ConvNsampToNlineByCode(NSAMP eNsamp);
uint64_t ConvNsampToNlineByVal(uint64_t ui64Nsamp);

// The first row of the frequency table: code 1, 50000 Hz and 128000 Hz.
FMAX GetMaxFmax();
double GetMaxFmaxVal();
FSAMP GetMaxFsamp();
double GetMaxFsampVal();

// The smallest maximum analysis frequency of the table above `dFreq` (Hz): 32 below 32 Hz,
// 0 from 50000 Hz on, where no analysis range covers it.
double GetXfrFreqMax(double dFreq);

// The settable range of the input high-pass cut-off, 0.1 Hz to 20 Hz; false (nothing stored)
// when either pointer is null.
bool GetFcRange(double* pdLower, double* pdUpper);

// The automatic high-pass cut-off for a line spacing `dDeltaF` and a lowest profile frequency
// `dFreqLow` (Hz): `dFreqLow` + `dDeltaF` / 2 when the profile starts below five lines,
// otherwise 0 (no filter). False for a null output.
bool GetAutoHPFFc(double dDeltaF, double dFreqLow, double* pdFc);

}  // namespace j5_plus::com_def::comdefsystemconst
