#pragma once
// Lookups of the lobby's scene singletons by their objects' names; each call searches anew.
class PopupManager;
class LobbyManager;
class DemoTank;

class GoInstances {
 public:
  static ::PopupManager* PopupManager();  // on the object "PopupManager"
  static ::LobbyManager* LobbyManager();  // on the object "Canvas"
  static ::DemoTank* DemoTank();          // on the object "DemoTank"
};
