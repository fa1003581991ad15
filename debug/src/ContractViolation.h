// debug/src/ContractViolation.h — how library code reports a failed input contract.
#pragma once

namespace velmora::debug::impl {

/// Shows the contract dialog for the failed check inExpression at inFile and inLine (while the
/// dialog is on), breaks into the debugger when asked to, then raises the fatal input-contract
/// error (domain 105, code 25, four empty values) through the error funnel. Returns when the
/// host's error manager returns; whatever it throws passes through.
void ReportInputContractViolation(const char* inExpression, const char* inFile, long inLine);

}  // namespace velmora::debug::impl
