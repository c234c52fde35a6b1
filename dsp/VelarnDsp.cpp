#include "VelarnDsp.h"

namespace TVL
{

VelarnDsp::VelarnDsp (BaseProcessor* owner) : BaseDsp (owner) {}
void VelarnDsp::prepare (double, int, int, int) {}
void VelarnDsp::setParameter (int, float) {}
void VelarnDsp::process (int, const float* const*, float* const*) {}
void VelarnDsp::process (int, const double* const*, double* const*) {}
double VelarnDsp::getMeterValue (int) const { return 0.0; }

} // namespace TVL
