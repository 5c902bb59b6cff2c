// Relaxation of the covalent geometry of a structure moved along modes.
#include "cVLK.h"

void cVLK::minimizeConformation(std::vector<cVector3>& /*positions*/, cMolecule const* /*mol*/) const {}

void cVLK::minimizeConformation(std::vector<cPDBAtom>& /*atoms*/, cMolecule const* /*mol*/) const {}
