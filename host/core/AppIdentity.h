#pragma once

namespace corvane {

inline constexpr char kProductName[] = "Corvane";
inline constexpr char kProductVersion[] = "1.0.0";
// Names the application data folder and the organisation in the system's settings.
inline constexpr char kIdentifier[] = "Brenwick";
// The launcher's id: names the .desktop file and the AppStream metainfo of the Linux install.
inline constexpr char kDesktopId[] = "com.brenwick.Corvane";

} // namespace corvane
