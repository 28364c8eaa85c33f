#pragma once
// The sub-groups import of the Vedas system: every sub-group of the system
// goes under one group, 1 "GRUPO", which the import writes at its start.
// A target that already holds a group 1 refuses that start; "Limpar
// registros", which deletes every group too, comes first.

#include "converter/engine/UImportGrupos.h"

class TImportSubGruposVedas : public TImportSubGrupos {
    ROTINA_IMPORTACAO(TImportSubGruposVedas)
public:
    using TImportSubGrupos::TImportSubGrupos;

    // Writes the group 1 "GRUPO" (no registered pre-step runs).
    void Iniciar() override;
    // The products and sub-groups, then every group.
    std::vector<std::string> ComandosLimpeza() const override;
};
