// The numbers of the main window's commands: its menu items, accelerators, toolbar and push
// buttons, and the commands that are only posted.  Code that posts, installs or compares a command
// names it here; the menus, accelerators and toolbar list the same numbers.
#pragma once

namespace pelmar {

// Experiment menu.
inline constexpr int kCommandFiles = 80;
inline constexpr int kCommandReload = 81;   // posted only: read the data file again
inline constexpr int kCommandTouchUp = 82;
inline constexpr int kCommandFold = 83;
inline constexpr int kCommandSplit = 84;
inline constexpr int kCommandReverse = 85;
inline constexpr int kCommandQuality = 86;
inline constexpr int kCommandAddSpectra = 117;
inline constexpr int kCommandSubtractSpectra = 118;
inline constexpr int kCommandExit = 105;

// Model menu.
inline constexpr int kCommandSettings = 98;
inline constexpr int kCommandLoadSeries = 155;
inline constexpr int kCommandComparison = 91;
inline constexpr int kCommandHideComparison = 92;
inline constexpr int kCommandUndo = 115;
inline constexpr int kCommandRedo = 116;
inline constexpr int kCommandTitle = 120;
inline constexpr int kCommandBackground = 121;
inline constexpr int kCommandLevelled = 97;
inline constexpr int kCommandDroppedPoints = 96;
inline constexpr int kCommandTransmission = 122;
inline constexpr int kCommandWidthCorrection = 142;
inline constexpr int kCommandAddSextet = 123;
inline constexpr int kCommandAddDoublet = 124;
inline constexpr int kCommandAddSinglet = 125;
inline constexpr int kCommandModify = 126;
inline constexpr int kCommandDelete = 127;
inline constexpr int kCommandSextetSummary = 93;
inline constexpr int kCommandDoubletSummary = 94;
inline constexpr int kCommandSingletSummary = 95;
inline constexpr int kCommandShiftUp = 128;
inline constexpr int kCommandShiftDown = 129;
inline constexpr int kCommandPreviousSpectrum = 150;
inline constexpr int kCommandNextSpectrum = 151;
inline constexpr int kCommandSelectedModel = 119;   // posted only: the model of the selected components

// Compute menu.
inline constexpr int kCommandFitting = 99;
inline constexpr int kCommandTransform = 113;
inline constexpr int kCommandShowComponents = 107;
inline constexpr int kCommandPreviousComponent = 108;
inline constexpr int kCommandNextComponent = 109;
inline constexpr int kCommandSelectComponent = 110;
inline constexpr int kCommandChange = 111;   // context menu
inline constexpr int kCommandSaveComponents = 112;
inline constexpr int kCommandBasicGraph = 145;
inline constexpr int kCommandSeriesSummaryGraph = 146;
inline constexpr int kCommandClean = 114;
inline constexpr int kCommandCalibrationIron = 102;
inline constexpr int kCommandCalibrationSnp = 103;
inline constexpr int kCommandCalibrationCalibrator = 104;
inline constexpr int kCommandRecalculate = 141;
inline constexpr int kCommandSaveResults = 140;
inline constexpr int kCommandSaveSeries = 156;
inline constexpr int kCommandPageSetup = 100;
inline constexpr int kCommandPrint = 101;
inline constexpr int kCommandSaveRtf = 143;
inline constexpr int kCommandSaveBmp = 144;

// Customize menu.
inline constexpr int kCommandIron57 = 130;
inline constexpr int kCommandTin119 = 131;
inline constexpr int kCommandDecimalPoint = 135;
inline constexpr int kCommandDecimalComma = 136;
inline constexpr int kCommandEditorChoice = 106;

// Help menu.
inline constexpr int kCommandHelpTopics = 302;
inline constexpr int kCommandAbout = 300;

// Push buttons at the bottom right, and the Home key's full level.
inline constexpr int kCommandStop = 200;
inline constexpr int kCommandFittingButton = 201;
inline constexpr int kCommandLogfile = 202;
inline constexpr int kCommandEdit = 203;
inline constexpr int kCommandZero = 204;
inline constexpr int kCommandDistribution = 205;
inline constexpr int kCommandFullLevel = 207;

}  // namespace pelmar
