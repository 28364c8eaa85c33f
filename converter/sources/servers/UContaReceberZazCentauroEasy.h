#pragma once
// The receivable reader of ZazCentauro Easy: the import reads one row per
// title (its first instalment); the reader fetches the title's instalments
// from the same table and each one's first settlement from the settlements'
// file (financ_rec_lcto.mdb), on its own source query, with the title, the
// instalment and the client as bound parameters. The client is the
// target's client that keeps the source's client code in Matricula.

#include "converter/engine/UContaReceberVorn.h"

#include <cstdint>
#include <memory>
#include <string>

class TMemDataSet;
class TSourceConnection;

class TContaReceberZazCentauroEasy : public UContaReceberVorn::TContaReceber {
    DOV_ACTIVE_RECORD(TContaReceberZazCentauroEasy, UContaReceberVorn::TContaReceber)
public:
    ~TContaReceberZazCentauroEasy() override;

    static const char* const SQLValorTotal;
    static const char* const SQLParcelas;
    static const char* const SQLRecebimentos;

    // Makes the reader's own source query.
    void CreateOrigem(TSourceConnection* conexaoOrigem) override;
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The sum of the title's instalment values.
    Currency ValorTotal(int32_t titulo, int32_t cliente);
    void CarregaParcelas();
    // The target's client of the source's client code (0 and an empty name
    // when none).
    void ClientePorMatricula();
    std::unique_ptr<TParcelaReceber> CriaParcela(TMemDataSet& dataSet);
    // The first settlement of the instalment, when there is one, settles it.
    void AbreRecebimentos(TParcelaReceber& parcela);

    int32_t IdClienteDestino = 0;
    std::string NomeClienteDestino;
    int32_t ClienteOrigem = 0;

private:
    std::unique_ptr<TMemDataSet> FOrigem;
};
