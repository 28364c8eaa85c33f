#pragma once
// Veredor's own product class record (TEstClasse): a fuller copy of the
// ERP's product class, with load, update and display text, read from the
// source row by its readers in LoadFromDataSet. Inserted unless a reader
// sets another state, then updated.

#include "foundation/DovActiveRecord.h"
#include "platform/Currency.h"

#include <string>

class TMemDataSet;

namespace UClasseProdutoVorn {

class TClasseProduto : public TActiveRecord {
    DOV_ACTIVE_RECORD(TClasseProduto, TActiveRecord)
public:
    int IdClasse = 0;
    std::string Descricao;
    std::string Usuario;  // written on insert only
    bool Ajuste = false;
    Currency AjustePercentual;
    bool Desconto = false;
    Currency DescontoPercentual;
    bool ComissaoEspecial = false;
    double ComissaoVista = 0;
    double ComissaoPrazo = 0;
    double MargemLucro = 0;
    bool Monitorado = false;
    bool Mobile = false;
    int Imagem = -1;
    std::string IdsComplementos;

    void Initialize() override { Imagem = -1; }
    // Inserting: the next free id when it has none, and an insert with the
    // user; any other state: an update of the class's row.
    bool Save() override;
    // The class of the id (0: Limpa); the id already loaded does nothing; a
    // missing one raises "Classe não encontrada !!!". The state stays.
    void Load(int id) override;
    // The class's columns of the current row (the readers' hook).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // "007-BEBIDAS".
    std::string ToString() const override;
    // Imagem -1 and Mobile; the rest stays.
    virtual void Limpa();
};

}  // namespace UClasseProdutoVorn
