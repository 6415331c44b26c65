#pragma once
struct Base {};
