#include "random_hw/random_hw_frame_link.h"

using namespace j5_plus::random_hw;

CRandomHwDriveSource::~CRandomHwDriveSource() = default;
CRandomHwToneLink::~CRandomHwToneLink() = default;
