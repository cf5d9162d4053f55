/*
 * Hands the ad, promotion and analytics component classes to the component registry, one Register
 * call per class. The list is written out by hand, so a class added to this group needs its own
 * include above and its own line in the function.
 */
#include "services/services_components.h"

#include "platform/scene/component_registry.h"
#include "services/ad_controller.h"
#include "services/analytic_controller.h"
#include "services/applovin_controller.h"
#include "services/cross_ad_controller.h"
#include "services/cross_scroll_ad_controller.h"
#include "services/cross_snap_ad_controller.h"
#include "services/cross_video_ad_controller.h"
#include "services/item_scroll.h"
#include "services/item_snap_ad.h"

namespace crease {

void RegisterServicesComponents() {
  ComponentRegistry::Register<AdController>();
  ComponentRegistry::Register<AnalyticController>();
  ComponentRegistry::Register<AppLovinController>();
  ComponentRegistry::Register<CrossAdController>();
  ComponentRegistry::Register<CrossScrollAdController>();
  ComponentRegistry::Register<CrossSnapAdController>();
  ComponentRegistry::Register<CrossVideoAdController>();
  ComponentRegistry::Register<ItemScroll>();
  ComponentRegistry::Register<ItemSnapAd>();
}

}  // namespace crease
