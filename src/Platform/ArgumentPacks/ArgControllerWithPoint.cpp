/*
 * Takes over the caller's reference to the controller, so the controller stays alive as long as
 * this pack does.
 */
#include "Platform/ArgumentPacks/ArgControllerWithPoint.h"

#include "Game/Menus/VYUIViewController.h"

ArgControllerWithPoint::ArgControllerWithPoint(ns::Ref<VYUIViewController> controller, ui::Point center)
    : mController(std::move(controller)), mCenter(center)
{}

ArgControllerWithPoint::~ArgControllerWithPoint() = default;
