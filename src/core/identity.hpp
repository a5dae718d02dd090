/*
 * Compile-time constants for the product's name, version and identifier and its window's label and
 * size, shared by every includer.
 */
#pragma once

namespace orvo::identity {

inline constexpr const char* kProductName = "Orvo Calvero Vessa v5.0";
inline constexpr const char* kVersion = "5.0.5";
inline constexpr const char* kIdentifier = "com.orvo.calverovessa";
inline constexpr const char* kWindowLabel = "main";
inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;

}  // namespace orvo::identity
