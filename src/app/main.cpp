// The acpower console program: estimates the air-conditioner power one room needs.
#include "app/run_calculation.h"

int main() { return acpower::run_calculation(); }
