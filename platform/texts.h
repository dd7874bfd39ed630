// The texts the platform shows: the conversion errors and the failures of
// the clipboard and of writing a chart's file. "%s" stands for the text or
// file name concerned.
#pragma once

inline constexpr const char* kNotAnIntegerMessage = "'%s' は整数ではありません";
inline constexpr const char* kNotAFloatMessage = "'%s' は浮動小数点数ではありません";
inline constexpr const char* kClipboardMessage = "クリップボードを開くことができません";
inline constexpr const char* kCannotCreateFileMessage = "ファイル %s を作成できません";
