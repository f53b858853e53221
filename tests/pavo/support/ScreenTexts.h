#pragma once
// The texts pavo shows, written out here on their own so the tests compare the program's
// screen with what it must be, not with the program's own constants.
#include <string>

namespace pavo::testing {

const std::string kBannerText = "\n\n\n\n//" + std::string(70, '*') + "//";
const std::string kEstablishedText = "\n*\tCommunication Established Successfully\t\t\t\t*\a";
const std::string kConnectedText = "\n*\tPavo Is Connected To Host \t\t\t\t\t*\n";
const std::string kMode0OkText = "*\tMode 0 Executed Successfully: Hex File Is Loaded in To SRAM\t* \a\n";
const std::string kMode2OkText = "*\tMode 2 Executed Successfully: Program In SRAM is Executing\t*\n";
const std::string kClosingText = "//" + std::string(70, '*') + "//\n";
const std::string kMode0ErrorText = "\n\nERROR:Mode0 Execution Is Unsuccessful,Please Try Again\n";
const std::string kMode2ErrorText = "\n\nERROR:Mode2 Execution Is Unsuccessful\n";
const std::string kInvalidFileNameText = "\n\nERROR:Invalid File Name,Please Enter A Valid FileName";

}  // namespace pavo::testing
