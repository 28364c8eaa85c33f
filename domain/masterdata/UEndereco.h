#pragma once
// The postal address shared by companies, suppliers, clients, delivery
// addresses and the participants of fiscal documents. It has no table of
// its own: each owner writes the address columns into its own rows and
// lets the address read them back from a row. An address owns one city,
// loaded by IdCidade when it is asked for.
//
// Source readers create addresses with the defaults below and fill what
// the source knows, so the defaults decide what lands in the target for
// missing data: street and district "NÃO INFORMADO", number "S/N" and the
// target's default city 3998.

#include "domain/masterdata/UCidade.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class IEndereco {
public:
    virtual std::string GetEndereco() = 0;
    virtual std::string GetNumero() = 0;  // "S/N" when empty
    virtual std::string GetUF() = 0;      // the city's UF, without loading the city
    virtual std::string GetCEP() = 0;     // its own CEP, else the city's
    virtual std::string GetBairro() = 0;
    virtual std::string GetTelefone() = 0;
    virtual std::string GetFax() = 0;
    virtual int32_t GetCodigoIBGE() = 0;  // of the city, loaded by IdCidade
    virtual std::string GetComplemento() = 0;
    virtual int32_t GetIdCidade() = 0;
    virtual ICidade* GetCidadeIntf() = 0;  // the city as it is, not loaded
    virtual std::string ToString() = 0;
    virtual void AssignTo(IEndereco& dest) = 0;

protected:
    ~IEndereco() = default;
};

struct TCoordenada {
    std::string Latitude;
    std::string Longitude;
};

constexpr int32_t IdCidadePadrao = 3998;

// An address has no table of its own: its schema is the set of address
// columns its owners' rows carry (it names no table), read by the address
// itself; each owner writes them with its own row.
class TEndereco : public TTableRecord<TEndereco>, public IEndereco {
    DOV_ACTIVE_RECORD(TEndereco, TTableRecord<TEndereco>)
public:
    // Create() gives the defaults: "NÃO INFORMADO", "S/N" and city 3998
    // (not loaded yet); records made from the class descriptor get them too.

    // An address of that kind with empty texts and no city.
    static std::unique_ptr<TEndereco> CreateDoTipo(uint8_t tipo);

    uint8_t Tipo = 1;  // 1 = main address
    std::string Endereco;
    std::string Numero;
    int32_t IdCidade = 0;
    std::string Bairro;
    std::string CEP;
    std::string Telefone;  // digits only
    std::string Celular;   // digits only
    std::string Complemento;
    std::string CaixaPostal;
    std::string HomePage;
    std::string Email;
    std::string Fax;  // digits only
    std::string Observacao;
    TCoordenada Coordenada;
    bool Novo = false;  // cleared for a new entry

    // Endereco, Numero, CEP, Bairro and IdCidade must be columns of the row;
    // the city is loaded for IdCidade. The other columns are read when the
    // row has them (empty when it does not); the phones keep their digits,
    // Fone standing in for an empty Telefone.
    static const TRecordSchema<TEndereco>& Schema();
    static std::string GetTableName() { return {}; }
    void Initialize() override;
    // The address writes nothing itself: its owners write its columns.
    bool Save() override { return Validate(); }
    std::string ToString() const override;  // street, number, city - UF
    std::string ToString() override { return std::as_const(*this).ToString(); }
    void AssignTo(TActiveRecord& dest) const override;
    void AssignTo(IEndereco& dest) override;

    // Copies the city into the owned one; IdCidade and CEP follow it.
    virtual void AtribuiCidade(const TCidade& cidade);
    // Takes the city as its own; IdCidade and CEP follow it.
    virtual void SetCidade(std::unique_ptr<TCidade> cidade);

    // Everything empty, no city, Novo; the kind stays.
    void Limpa();
    void SetIdCidade(int32_t idCidade);          // loads the city
    TCidade& GetCidade();                        // loaded by IdCidade first
    TCidade& CidadeAtual() { return *FCidade; }  // as it is
    void SetTelefone(std::string_view telefone);
    void SetUF(std::string_view uf);
    void SetCodigoIBGE(int32_t codigoIBGE);
    void SetEndereco(std::string_view endereco);

    std::string GetEndereco() override { return Endereco; }
    std::string GetNumero() override;
    std::string GetUF() override;
    std::string GetCEP() override;
    std::string GetBairro() override { return Bairro; }
    std::string GetTelefone() override { return Telefone; }
    std::string GetFax() override { return Fax; }
    int32_t GetCodigoIBGE() override;
    std::string GetComplemento() override { return Complemento; }
    int32_t GetIdCidade() override { return IdCidade; }
    ICidade* GetCidadeIntf() override { return FCidade.get(); }

private:
    std::unique_ptr<TCidade> FCidade;
};
