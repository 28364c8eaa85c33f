#pragma once
// The holder of a cheque (owned by the cheque).

#include <string>

class TTitularCheque {
public:
    int IdCliente = 0;
    std::string Titular;
    std::string CpfCnpj;
    std::string RGIE;
    std::string Telefone;
};
