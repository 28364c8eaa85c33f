#pragma once
// Process-wide references and constant name tables of the framework.

#include "foundation/DovEmitente.h"

#include <array>
#include <string_view>

// The current company, set by the data module at start-up (which owns the
// object) and read by the fiscal and report code; null until then and after
// the data module has freed it.
extern IEmpresa* EmpresaAtual;

// Business segments of a company, by their code 0 to 15.
inline constexpr std::array<std::string_view, 16> SegmentosEmpresa{
    "Padrão",   "Prefeitura", "Personalizado", "Posto Combustível", "Supermercado", "Mercearia",
    "Panificadora", "Restaurante", "Farmácia",  "Oficina",          "Hospital",     "Agropecuária",
    "Contabilidade", "Softwarehouse", "Colonizadora", "Sindicato"};

// Receipt-printer models, by their code 0 to 13.
inline constexpr std::array<std::string_view, 14> ModelosImpressora{
    "Texto", "Epson", "Bematech", "Daruma", "Vox",    "Diebold", "Epson P2",
    "Personalizado", "Star", "ZJiang", "GPrinter", "Datecs", "Sunmi", "Externo"};
