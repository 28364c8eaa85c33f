#pragma once
// Veredor's own brand record (TEstMarca), filled by the readers of the
// source drivers in CarregaOrigem and only ever inserted; the brands'
// clean-up, which takes the products and their movements with it; and the
// look-up of a brand by its description that product readers use.

#include "foundation/DovActiveRecord.h"

#include <string>
#include <vector>

class TMemDataSet;
class TSQLConnection;

namespace UMarcaVorn {

class TMarca : public TActiveRecord {
    DOV_ACTIVE_RECORD(TMarca, TActiveRecord)
public:
    int IdMarca = 0;
    std::string Descricao;
    std::string Usuario = "IMPLANTACAO";

    void Initialize() override { Usuario = "IMPLANTACAO"; }
    // Inserts the brand (the next free id when it has none).
    bool Save() override;
    // The readers' hook; nothing here.
    virtual void CarregaOrigem(TMemDataSet& dataSet) {}
};

// The brand whose description equals the text trimmed and upper-cased; 0
// when none.
int IdMarcaPorDescricao(const std::string& descricao);

// What the brands' "Limpar registros" runs, in order: the movement trigger
// off, the products and what hangs on them, the trigger on, the brands.
const std::vector<std::string>& ComandosLimpaMarcas();
void LimpaMarcas(TSQLConnection& conexao);

}  // namespace UMarcaVorn
